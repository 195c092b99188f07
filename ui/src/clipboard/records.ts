// The clipboard window's records as the host sends them.
export interface ClipSession {
  session: number;
  advance: number;
}

export type ClipKind = "text" | "rich" | "image" | "files";
export type ClipMode = "paste" | "plain" | "copy";
export type ClipSide = "right" | "left" | "overlay";
export type ClipMaterial = "black" | "glass" | "liquid";

export interface ClipEntry {
  id: number;
  text: string;
  kind: ClipKind;
  files: string[];
  available: boolean;
  dimensions: [number, number] | null;
  copiedAt: number;
  usedAt: number | null;
  order: number;
}

export interface ClipListing {
  restriction: "notRequested" | "restricted" | null;
  entries: ClipEntry[];
  limit: number;
  count: number;
}

export interface ClipDetail {
  text: string;
  files: string[];
  available: boolean;
}
