// The stored appearance record as the host sends it, and the record a window uses until the
// host's arrives.
export type Theme = "system" | "light" | "dark";
export type SystemTheme = "light" | "dark";

export interface Appearance {
  version: number;
  revision: number;
  theme: Theme;
  material: string;
  opacity: number;
  icon: { kind: string; value: string };
  iconColor: string | null;
  iconMotion: string;
  iconSize: number;
  fontFamily: string;
  fontSize: number;
  compactWidth: number;
  compactHeight: number;
  sideLength: number;
  animations: boolean;
  animationSpeed: number;
  iconSpeed: number;
  warning?: string | null;
}

export const defaultAppearance: Readonly<Appearance> = Object.freeze({
  version: 1,
  revision: 0,
  theme: "dark",
  material: "black",
  opacity: 0.9,
  icon: Object.freeze({ kind: "builtin", value: "note" }),
  iconColor: null,
  iconMotion: "none",
  iconSize: 24,
  fontFamily: "",
  fontSize: 14,
  compactWidth: 248,
  compactHeight: 32,
  sideLength: 80,
  animations: true,
  animationSpeed: 1,
  iconSpeed: 1,
});

// The largest island icon that fits a bar of the given height.
export function iconSizeCap(height: number): number {
  return Math.min(32, Math.floor(height - 2));
}
