// The line icons: one stroked path each on a 22 × 22 box, drawn in the current text colour.
// Dots are zero-length strokes with round caps.
const paths = {
  settings:
    "M16.91 8.55L17.18 9.34L19.17 9.56L19.17 12.44L17.18 12.66L16.91 13.45L16.54 14.2L17.8 15.76" +
    "L15.76 17.8L14.2 16.54L13.45 16.91L12.66 17.18L12.44 19.17L9.56 19.17L9.34 17.18L8.55 16.91" +
    "L7.8 16.54L6.24 17.8L4.2 15.76L5.46 14.2L5.09 13.45L4.82 12.66L2.83 12.44L2.83 9.56L4.82 9.34" +
    "L5.09 8.55L5.46 7.8L4.2 6.24L6.24 4.2L7.8 5.46L8.55 5.09L9.34 4.82L9.56 2.83L12.44 2.83" +
    "L12.66 4.82L13.45 5.09L14.2 5.46L15.76 4.2L17.8 6.24L16.54 7.8Z" +
    "M11 8.2a2.8 2.8 0 1 1 0 5.6 2.8 2.8 0 0 1 0-5.6Z",
  appearance:
    "M11 3.5a7.5 7.5 0 1 0 0 15c1.1 0 1.7-.8 1.7-1.6 0-.5-.2-.8-.5-1.1-.3-.3-.4-.7-.4-1.1" +
    " 0-.9.7-1.6 1.6-1.6h1.9a3.6 3.6 0 0 0 3.6-3.6c0-3.3-3.5-6-7.9-6Z" +
    "M7 10.5h.01M9.2 7.1h.01M13.2 7.1h.01",
  window:
    "M4 4.5h14a1.5 1.5 0 0 1 1.5 1.5v10a1.5 1.5 0 0 1-1.5 1.5H4A1.5 1.5 0 0 1 2.5 16V6" +
    "A1.5 1.5 0 0 1 4 4.5ZM2.5 8.5h17M8 8.5v9",
  note:
    "M5 3.5h12A1.5 1.5 0 0 1 18.5 5v8l-5.5 5.5H5A1.5 1.5 0 0 1 3.5 17V5A1.5 1.5 0 0 1 5 3.5Z" +
    "M18.5 13h-4A1.5 1.5 0 0 0 13 14.5v4M7 8h8M7 11.5h5",
  keyboard:
    "M4 5.5h14a1.5 1.5 0 0 1 1.5 1.5v8a1.5 1.5 0 0 1-1.5 1.5H4A1.5 1.5 0 0 1 2.5 15V7" +
    "A1.5 1.5 0 0 1 4 5.5ZM6 8.8h.01M9.3 8.8h.01M12.7 8.8h.01M16 8.8h.01M7.6 11.4h.01" +
    "M11 11.4h.01M14.4 11.4h.01M7.5 14h7",
  tools: "M12.5 2.5 5 12.5h5.5l-1 7 7.5-10h-5.5l1-7Z",
  lock:
    "M6 10h10a1.5 1.5 0 0 1 1.5 1.5v6A1.5 1.5 0 0 1 16 19H6a1.5 1.5 0 0 1-1.5-1.5v-6" +
    "A1.5 1.5 0 0 1 6 10ZM7.5 10V7a3.5 3.5 0 0 1 7 0v3M11 13.5v2",
  info: "M11 3a8 8 0 1 1 0 16 8 8 0 0 1 0-16ZM11 10v5M11 7h.01",
  search: "M9.5 4a5.5 5.5 0 1 1 0 11 5.5 5.5 0 0 1 0-11ZM13.5 13.5l5 5",
  close: "M6 6l10 10M16 6 6 16",
  chevron: "M9 5.5 14.5 11 9 16.5",
  back: "M13 5.5 7.5 11 13 16.5",
  archive:
    "M4 4.5h14a.5.5 0 0 1 .5.5v2.5a.5.5 0 0 1-.5.5H4a.5.5 0 0 1-.5-.5V5a.5.5 0 0 1 .5-.5Z" +
    "M5 8v8.5A1.5 1.5 0 0 0 6.5 18h9a1.5 1.5 0 0 0 1.5-1.5V8M11 10.5v5M8.8 13.3 11 15.5l2.2-2.2",
  "archive-view":
    "M4 4.5h14a.5.5 0 0 1 .5.5v2.5a.5.5 0 0 1-.5.5H4a.5.5 0 0 1-.5-.5V5a.5.5 0 0 1 .5-.5Z" +
    "M5 8v8.5A1.5 1.5 0 0 0 6.5 18h9a1.5 1.5 0 0 0 1.5-1.5V8M9 11.5h4",
  trash:
    "M3.5 6h15M8.5 6V4.5A1.5 1.5 0 0 1 10 3h2a1.5 1.5 0 0 1 1.5 1.5V6M5.5 6l.8 11.1" +
    "A2 2 0 0 0 8.3 19h5.4a2 2 0 0 0 2-1.9L16.5 6M9.5 9.5v6M12.5 9.5v6",
  restore: "M4 11a7 7 0 1 0 2.05-4.95L4 8M4 4v4h4M11 7.5V11l2.5 1.5",
  check: "M5 11.5l4 4 8-9",
  more: "M5.5 11h.01M11 11h.01M16.5 11h.01",
  grip: "M8.5 6h.01M13.5 6h.01M8.5 11h.01M13.5 11h.01M8.5 16h.01M13.5 16h.01",
  up: "M5.5 13.5 11 8l5.5 5.5",
  down: "M5.5 8.5 11 14l5.5-5.5",
  plus: "M11 5v12M5 11h12",
  page:
    "M6 3h6.5L17 7.5v10a1.5 1.5 0 0 1-1.5 1.5h-9.5A1.5 1.5 0 0 1 4.5 17.5v-13A1.5 1.5 0 0 1 6 3Z" +
    "M12.5 3v4.5H17",
  pages:
    "M8.5 2.5h5L17.5 6.5v8.5a1.5 1.5 0 0 1-1.5 1.5H8.5A1.5 1.5 0 0 1 7 15V4" +
    "A1.5 1.5 0 0 1 8.5 2.5ZM13.5 2.5v4h4M4 7v10.5A1.5 1.5 0 0 0 5.5 19h8",
  image:
    "M4.5 4h13A1.5 1.5 0 0 1 19 5.5v11a1.5 1.5 0 0 1-1.5 1.5h-13A1.5 1.5 0 0 1 3 16.5v-11" +
    "A1.5 1.5 0 0 1 4.5 4ZM3.5 15.5l4.5-4.5 4 4 2.5-2.5 4 4M14.5 7.2a1.3 1.3 0 1 1 0 2.6" +
    " 1.3 1.3 0 0 1 0-2.6Z",
  smile:
    "M11 3a8 8 0 1 1 0 16 8 8 0 0 1 0-16ZM7.7 12.6a3.9 3.9 0 0 0 6.6 0M8.4 8.8h.01M13.6 8.8h.01",
  copy:
    "M8.5 7.5h8A1.5 1.5 0 0 1 18 9v8a1.5 1.5 0 0 1-1.5 1.5h-8A1.5 1.5 0 0 1 7 17V9" +
    "a1.5 1.5 0 0 1 1.5-1.5ZM15 7.5V5a1.5 1.5 0 0 0-1.5-1.5h-8A1.5 1.5 0 0 0 4 5v8" +
    "a1.5 1.5 0 0 0 1.5 1.5H7",
  text: "M5.5 6.5V5h11v1.5M11 5v12.5M9 17.5h4",
  task:
    "M6 3.5h10A2.5 2.5 0 0 1 18.5 6v10a2.5 2.5 0 0 1-2.5 2.5H6A2.5 2.5 0 0 1 3.5 16V6" +
    "A2.5 2.5 0 0 1 6 3.5ZM7.5 11.2l2.5 2.5 4.8-5.2",
  file:
    "M6 3h6.5L17 7.5v10a1.5 1.5 0 0 1-1.5 1.5h-9.5A1.5 1.5 0 0 1 4.5 17.5v-13A1.5 1.5 0 0 1 6 3Z" +
    "M12.5 3v4.5H17M7.5 11h7M7.5 14.5h7M7.5 7.5h2.5",
  heading: "M6 5v12M16 5v12M6 11h10",
  "bullet-list": "M8.5 5h10M8.5 11h10M8.5 17h10M4.5 5h.01M4.5 11h.01M4.5 17h.01",
  "ordered-list":
    "M10 5h8.5M10 11h8.5M10 17h8.5M4.3 3.5l1.4-.9v4.6M3.8 11.3c.2-.8.8-1.3 1.6-1.3.8 0 1.5.5" +
    " 1.5 1.3 0 1.4-3.1 1.7-3.1 3.2h3.2",
  divider: "M3.5 11h15",
  "text-color": "M6 17.5 11 4.5l5 13M7.8 13h6.4",
  bold: "M7 4.5h5a3.2 3.2 0 0 1 0 6.4H7ZM7 10.9h5.8a3.3 3.3 0 0 1 0 6.6H7Z",
  italic: "M9.5 4.5h6M6.5 17.5h6M12.5 4.5l-3 13",
  underline: "M7 4v6.5a4 4 0 0 0 8 0V4M5.5 18.5h11",
  strike:
    "M15 6.5c-.6-1.2-2-2-3.9-2-2.3 0-3.9 1.2-3.9 3 0 1.6 1.2 2.4 3.6 2.9M4.5 11h13" +
    "M13.8 12.5c.6.5.9 1.1.9 1.9 0 1.9-1.7 3.1-4 3.1-2 0-3.5-.8-4.1-2.2",
} as const;

export type IconName = keyof typeof paths;

const BOLD_DOTS = new Set<string>(["grip", "more"]);

// An unknown name draws nothing.
export function iconPath(name: string): string {
  return Object.hasOwn(paths, name) ? paths[name as IconName] : "";
}

export function iconStroke(name: string): number {
  return BOLD_DOTS.has(name) ? 2.8 : 1.8;
}

export const iconNames = Object.keys(paths) as IconName[];

const SVG = "http://www.w3.org/2000/svg";

// The same drawing as the component, for menus and node views built outside components.
export function iconElement(name: string, size = 16): SVGSVGElement {
  const svg = document.createElementNS(SVG, "svg");
  const attributes: Record<string, string> = {
    "data-icon": name,
    width: String(size),
    height: String(size),
    viewBox: "0 0 22 22",
    fill: "none",
    stroke: "currentColor",
    "stroke-width": String(iconStroke(name)),
    "stroke-linecap": "round",
    "stroke-linejoin": "round",
    "aria-hidden": "true",
    focusable: "false",
  };
  for (const [key, value] of Object.entries(attributes)) svg.setAttribute(key, value);
  const path = document.createElementNS(SVG, "path");
  path.setAttribute("d", iconPath(name));
  svg.append(path);
  return svg;
}
