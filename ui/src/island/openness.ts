// How the island's page follows the outline's openness (0 closed, 1 open) while it moves: the
// pill fades out over the first quarter of an opening, the note fades in from 15 % to 80 %, and
// the pill's icon holds still whenever the island moves, opens or is told not to animate.
import type { Geometry, Motion } from "./layout-record";
import { iconSizeCap } from "../shared/appearance-record";

const clamp = (value: number) => Math.min(1, Math.max(0, value));

// The openness the page draws: the motion's, else its end state; a hidden island shows closed.
export function shownOpenness(motion: Motion | null, expanded: boolean, hidden: boolean): number {
  if (hidden) return 0;
  return motion ? clamp(motion.openness) : expanded ? 1 : 0;
}

export function pillShown(expanded: boolean, openness: number): boolean {
  return !expanded || openness < 0.99;
}

export function pillOpacity(openness: number): number {
  return Math.max(0, 1 - 4 * openness);
}

export function contentShown(expanded: boolean, openness: number): boolean {
  return expanded || openness > 0.01;
}

export function contentOpacity(openness: number): number {
  return clamp((openness - 0.15) / 0.65);
}

// The body outline as a clip path in the window's coordinates; none without an outline.
export function outlineClip(geometry: Geometry): string | undefined {
  const outline = geometry.contours?.[0];
  if (!outline || outline.length < 3) return undefined;
  return `polygon(${outline.map(([x, y]) => `${x}px ${y}px`).join(",")})`;
}

// The pill's icon fits the closed bar: its thickness on the top edge, its width on a side.
export function pillIconSize(iconSize: number, compactHeight: number, geometry: Geometry): number {
  const across = geometry.edge === "top" ? geometry.body.height : geometry.body.width;
  return Math.min(iconSize, iconSizeCap(Math.min(compactHeight, across)));
}

export function pillIconActive(
  animations: boolean,
  expanded: boolean,
  hidden: boolean,
  motion: Motion | null,
): boolean {
  return animations && !expanded && !hidden && !motion?.active && !motion?.gesture;
}
