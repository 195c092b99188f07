// The application mark, a 128 × 128 picture among the bundle's assets.
export const pelloraMark = "/assets/mark/pellora-mark.png";
