// Fur and prop colours shared by the colour figures, so the set keeps one palette.
export const PALETTES = {
  tabby: { fur: "#f5a55a", mark: "#d8733a", belly: "#fff1de", inner: "#f7a9b9", nose: "#e9788f" },
  cream: { fur: "#fbf5ea", mark: "#e9dcc6", belly: "#ffffff", inner: "#f7b2c1", nose: "#ec8aa0" },
  grey: { fur: "#a9b0c2", mark: "#858ca3", belly: "#eef0f6", inner: "#f5b3c2", nose: "#e58aa0" },
  siamese: {
    fur: "#f7ecdc",
    mark: "#6e4c3c",
    belly: "#fffaf2",
    inner: "#c9927f",
    nose: "#5a3a2e",
    eye: "#4aa3e8",
  },
  night: {
    fur: "#4a4357",
    mark: "#3a3446",
    belly: "#6b6380",
    inner: "#f5a3b8",
    nose: "#f29bb1",
    eye: "#ffd45c",
    line: "#fff1d0",
  },
};
export const EYE = "#2d2536";
export const BLUSH = "#f7a1b3";
