// Sprite-sheet playback shared by library icons and the animated catalogue: where frame i sits
// on a sheet, and keyframes that hold each frame for its own delay and jump to the next.
export function cellOffset(frame: number, columns: number, frames: number): string {
  const rows = Math.ceil(frames / columns);
  const x = -((frame % columns) * 100) / columns;
  const y = (-100 * Math.floor(frame / columns)) / rows;
  return `translate(${x}%, ${y}%)`;
}

export function sheetKeyframes(delays: number[], columns: number): Keyframe[] {
  const total = delays.reduce((sum, d) => sum + d, 0) || 1;
  const frames: Keyframe[] = [];
  let before = 0;
  delays.forEach((delay, i) => {
    const transform = cellOffset(i, columns, delays.length);
    frames.push({ offset: before / total, transform });
    before += delay;
    frames.push({ offset: before / total, transform });
  });
  return frames;
}
