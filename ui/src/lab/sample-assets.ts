// The sample's three calibration pictures, served with the other assets of the bundle.
export type SampleAsset = "landscape" | "portrait" | "detail";

const urls: Record<SampleAsset, string> = {
  landscape: new URL("../shared/art/landscape.png", import.meta.url).href,
  portrait: new URL("../shared/art/portrait.png", import.meta.url).href,
  detail: new URL("../shared/art/detail.png", import.meta.url).href,
};

export function assetPath(asset: SampleAsset): string {
  return urls[asset];
}
