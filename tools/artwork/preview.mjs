#!/usr/bin/env node
// Quick look while drawing: node tools/artwork/preview.mjs <studio id> [--out DIR]
// Writes DIR/preview/<id>.png with 12 frames of one sheet at 128 px on black and on light.
import { execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { doc, frameAt } from './lib/svg.mjs';
import { studio } from './src/studio/index.mjs';
import { STUDIO } from './catalogue.mjs';

const id = process.argv[2];
const i = process.argv.indexOf('--out');
const out = resolve(i > 0 ? process.argv[i + 1] : 'build/art');
const mask = STUDIO.find((s) => s.id === id)?.render === 'mask';
const frames = Array.from({ length: 12 }, (_, k) => frameAt(k * 128, 0, 128, studio[id](k / 12, `p${k}`)));
mkdirSync(join(out, 'preview'), { recursive: true });
const svg = doc(12 * 128, 128, frames.join(''));
const file = join(out, 'preview', `${id}.png`);
const tint = (ink) => (mask ? ['-channel', 'RGB', '-evaluate', 'set', ink, '+channel'] : []);
execFileSync('sh', ['-c', `rsvg-convert -f png -o ${file}.raw.png`], { input: svg });
execFileSync('convert', ['(', `${file}.raw.png`, ...tint('100%'), '-background', '#000', '-flatten', ')',
  '(', `${file}.raw.png`, ...tint('15%'), '-background', '#f2f0eb', '-flatten', ')', '-append',
  '(', `${file}.raw.png`, ...tint('100%'), '-resize', 'x24', '-background', '#000', '-flatten',
  '-filter', 'point', '-resize', '400%', ')', '-append', file]);
console.log(file);
