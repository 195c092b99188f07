// Frame timing shared by library sheets and the animated catalogue: every frame holds for its
// own delay and the change to the next is a jump.
export function cellOffset(frame: number, columns: number, frames: number): string {
  const rows = Math.ceil(frames / columns);
  const x = -((frame % columns) * 100) / columns;
  const y = (-100 * Math.floor(frame / columns)) / rows;
  return `translate(${x}%, ${y}%)`;
}

export function frameKeyframes(delays: number[], columns: number): Keyframe[] {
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
