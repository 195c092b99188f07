// Modules written at build time by the page build's own plugins.
declare module "virtual:license-names" {
  const names: { name: string; kind: string }[];
  export default names;
}
declare module "virtual:license-texts" {
  const notices: { name: string; kind: string; attribution: string; text: string }[];
  export default notices;
}
declare module "virtual:glyphs" {
  // Glyph id to the SVG markup inside its 24 × 24 drawing, in the current colour.
  const glyphs: Record<string, string>;
  export default glyphs;
}
