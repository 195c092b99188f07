// Display sizes of images in notes. The host refuses a side above 8192 CSS pixels, so every size
// the editor commits is scaled down, both sides alike, until it fits.
export const MAX_IMAGE_SIDE = 8192;
export const INSERTED_IMAGE_WIDTH = 288;
export const MIN_RESIZE_WIDTH = 64;
export const MIN_RESIZE_HEIGHT = 40;
const TIERS = [1024, 2048, 4096] as const;

export interface ImageSize {
  width: number;
  height: number;
}

export function fitImageSize(size: ImageSize): ImageSize {
  const scale = Math.min(1, MAX_IMAGE_SIDE / size.width, MAX_IMAGE_SIDE / size.height);
  if (scale >= 1) return size;
  return { width: size.width * scale, height: size.height * scale };
}

// A new image node's size: at most 288 wide, the height following the picture's proportions.
export function insertedImageSize(pixelWidth: number, pixelHeight: number): ImageSize {
  const width = Math.min(INSERTED_IMAGE_WIDTH, pixelWidth);
  return fitImageSize({ width, height: (width * pixelHeight) / pixelWidth });
}

// A finished resize: capped at the editor's width, the height scaled by the same ratio.
export function committedResize(
  requestedWidth: number,
  editorWidth: number,
  shown: ImageSize,
): ImageSize {
  const width = Math.max(1, Math.min(requestedWidth, editorWidth));
  return fitImageSize({ width, height: (shown.height * width) / shown.width });
}

// The smallest rendition that covers the displayed width on this display, at most 4096.
export function renditionTier(displayWidth: number, pixelRatio: number): number {
  const needed = Math.ceil(displayWidth * pixelRatio);
  return TIERS.find((tier) => tier >= needed) ?? 4096;
}
