// The preview card's geometry: sizes for a scale, the native region around the card, pan
// limits and the display a rectangle belongs to. Pure functions over page units.
export type Box = [number, number, number, number];

export interface DisplayBox {
  bounds: Box;
  work: Box;
}

export interface PreviewLayout {
  width: number;
  height: number;
  dpi: number;
  origin: [number, number];
  dragThreshold: [number, number];
  displays: DisplayBox[];
}

export const START_LAYOUT: PreviewLayout = {
  width: 1,
  height: 1,
  dpi: 1,
  origin: [0, 0],
  dragThreshold: [4, 4],
  displays: [{ bounds: [0, 0, 1, 1], work: [0, 0, 1, 1] }],
};

export const MIN_CARD: [number, number] = [160, 80];
export const CAPTION = 24;
export const MARGIN = 12;
export const MAX_SCALE = 8;

// The viewport: a 1-pixel border left, right and bottom, and the caption on top.
export function viewport(card: Box): [number, number] {
  return [card[2] - 2, card[3] - CAPTION - 1];
}

export function fitScale(card: Box, width: number, height: number): number {
  const [vw, vh] = viewport(card);
  return Math.min(1, Math.max(1, vw - 32) / width, Math.max(1, vh - 32) / height);
}

export function minScale(width: number, height: number): number {
  return Math.min(0.02, 16 / Math.max(width, height));
}

export function withMargin(card: Box): Box {
  return [card[0] - MARGIN, card[1] - MARGIN, card[2] + 2 * MARGIN, card[3] + 2 * MARGIN];
}

// The smallest box holding both.
export function boxUnion(a: Box, b: Box): Box {
  const x = Math.min(a[0], b[0]);
  const y = Math.min(a[1], b[1]);
  return [x, y, Math.max(a[0] + a[2], b[0] + b[2]) - x, Math.max(a[1] + a[3], b[1] + b[3]) - y];
}

// One frame of a zoom: the scale eases toward the target in log space (40 ms time constant) and
// lands on it once within a thousandth of it; reduced motion lands at once.
export function easedScale(current: number, target: number, dtMs: number, reduced: boolean) {
  const gap = Math.log(target / current);
  if (reduced || Math.abs(gap) < 0.001) return target;
  return current * Math.exp(gap * (1 - Math.exp(-dtMs / 40)));
}

function distance(box: Box, x: number, y: number): number {
  const dx = Math.max(box[0] - x, 0, x - (box[0] + box[2]));
  const dy = Math.max(box[1] - y, 0, y - (box[1] + box[3]));
  return dx * dx + dy * dy;
}

// The first display; a layout always lists at least one.
export function firstDisplay(layout: PreviewLayout): DisplayBox {
  return layout.displays[0] ?? START_LAYOUT.displays[0]!;
}

export function nearestDisplay(layout: PreviewLayout, box: Box): DisplayBox {
  const cx = box[0] + box[2] / 2;
  const cy = box[1] + box[3] / 2;
  let best = firstDisplay(layout);
  for (const display of layout.displays) {
    if (distance(display.bounds, cx, cy) < distance(best.bounds, cx, cy)) best = display;
  }
  return best;
}

// The first opening: at most 80% of the first display's work area, centred in it.
export function openingCard(layout: PreviewLayout, width: number, height: number) {
  const work = firstDisplay(layout).work;
  const scale = Math.min(1, (work[2] * 0.8 - 2) / width, (work[3] * 0.8 - CAPTION - 1) / height);
  const w = Math.max(MIN_CARD[0], width * scale + 2);
  const h = Math.max(MIN_CARD[1], height * scale + CAPTION + 1);
  const card: Box = [work[0] + (work[2] - w) / 2, work[1] + (work[3] - h) / 2, w, h];
  return { scale, card };
}

const clamp = (value: number, low: number, high: number) =>
  Math.min(Math.max(value, low), Math.max(low, high));

// The card a scale needs, keeping the anchor's share of the card fixed, within the work area.
export function cardForScale(
  layout: PreviewLayout,
  card: Box,
  scale: number,
  image: [number, number],
  anchor: [number, number] = [0.5, 0.5],
): Box {
  const work = nearestDisplay(layout, card).work;
  const w = Math.min(work[2], Math.max(MIN_CARD[0], image[0] * scale + 2));
  const h = Math.min(work[3], Math.max(MIN_CARD[1], image[1] * scale + CAPTION + 1));
  const x = card[0] + (card[2] - w) * anchor[0];
  const y = card[1] + (card[3] - h) * anchor[1];
  return [clamp(x, work[0], work[0] + work[2] - w), clamp(y, work[1], work[1] + work[3] - h), w, h];
}

// The caption stays on the work area, so the card can always be moved back.
export function reachable(layout: PreviewLayout, card: Box): Box {
  const work = nearestDisplay(layout, card).work;
  const w = Math.min(card[2], work[2]);
  const x = clamp(card[0], work[0], work[0] + work[2] - w);
  const y = clamp(card[1], work[1], work[1] + work[3] - CAPTION);
  return [x, y, card[2], card[3]];
}

export function panLimits(card: Box, scale: number, image: [number, number]): [number, number] {
  const [vw, vh] = viewport(card);
  return [Math.max(0, (image[0] * scale - vw) / 2), Math.max(0, (image[1] * scale - vh) / 2)];
}

// A page rectangle in host units, clipped to the layout.
export function hostBounds(layout: PreviewLayout, r: Box): Box {
  const { dpi } = layout;
  const left = Math.max(0, Math.floor(r[0] * dpi));
  const top = Math.max(0, Math.floor(r[1] * dpi));
  const right = Math.min(Math.round(layout.width * dpi), Math.ceil((r[0] + r[2]) * dpi));
  const bottom = Math.min(Math.round(layout.height * dpi), Math.ceil((r[1] + r[3]) * dpi));
  return [layout.origin[0] + left, layout.origin[1] + top, right - left, bottom - top];
}

// The wheel's zoom factor for one event.
export function wheelFactor(event: { deltaY: number; deltaMode: number }, pageHeight: number) {
  const unit = event.deltaMode === 1 ? 16 : event.deltaMode === 2 ? pageHeight : 1;
  return Math.exp(-clamp(event.deltaY * unit, -240, 240) * 0.0015);
}
