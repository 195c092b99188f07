// The sample's three calibration pictures, served with the other assets of the bundle.
export type SampleAsset = "landscape" | "portrait" | "detail";

export function assetPath(asset: SampleAsset): string {
  return `/assets/sample/${asset}.png`;
}
