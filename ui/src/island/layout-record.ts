// The island's presented layout and lifecycle status, as far as the view reads them.
export interface Rect {
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface Geometry {
  edge: string;
  expanded: boolean;
  width: number;
  height: number;
  body: Rect;
  pager: Rect | null;
  close: Rect | null;
  controlOpacity: number;
  // Closed polygons of [x, y] points: the body outline first, then the pager and close.
  contours?: number[][][];
}

export interface Motion {
  transitionId: number;
  active: boolean;
  floating: boolean;
  gesture: boolean;
  snapEdge: string | null;
  openness: number;
  safeTop: number;
  contentWidth: number;
  contentHeight: number;
  material: string;
  requestedMaterial: string;
  // Why the material drawn is not the one asked for; null when it is.
  fallback: string | null;
  // The host draws the close button's own circle.
  nativeClose?: boolean;
  memory: unknown;
}

export interface IslandLayout {
  generation: number;
  geometry: Geometry;
  motion: Motion | null;
}

export type Phase = "normal" | "temporary" | "hidden";

export interface LifecycleStatus {
  revision: number;
  session: number | null;
  phase: Phase;
  retention: string;
  hideToken: number;
}

export type MotionAction =
  | { type: "ready" }
  | { type: "toggle" }
  | { type: "target"; expanded: boolean; edge?: string }
  | { type: "outside"; transition: number }
  | { type: "reducedMotion"; enabled: boolean }
  | { type: "cancelGesture" }
  | { type: "gesture"; kind: string }
  | { type: "closeFeedback"; hovered: boolean; pressed: boolean; focused: boolean };
