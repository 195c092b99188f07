// The application mark, a 128 × 128 picture served with the bundle's assets.
export const pelloraMark = new URL("./art/pellora-mark.png", import.meta.url).href;
