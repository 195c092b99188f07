// A strict PNG reader for checking build output: every chunk's CRC, the header, the
// decompressed image size and every scanline filter are verified. Throws on the first fault.
import { crc32, inflateSync } from "node:zlib";

const SIGNATURE = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
const CHANNELS = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 };

/** Returns { width, height, colorType, bitDepth } of a PNG that decodes completely. */
export function decodePng(bytes) {
  if (bytes.length < 8 || !bytes.subarray(0, 8).equals(SIGNATURE)) throw new Error("not a PNG");
  let at = 8;
  let header = null;
  const data = [];
  let ended = false;
  while (at < bytes.length && !ended) {
    if (at + 12 > bytes.length) throw new Error("truncated chunk");
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString("latin1", at + 4, at + 8);
    if (at + 12 + length > bytes.length) throw new Error(`truncated ${type} chunk`);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (crc32(bytes.subarray(at + 4, at + 8 + length)) !== bytes.readUInt32BE(at + 8 + length)) {
      throw new Error(`bad CRC in ${type}`);
    }
    if (type === "IHDR") {
      header = {
        width: body.readUInt32BE(0),
        height: body.readUInt32BE(4),
        bitDepth: body[8],
        colorType: body[9],
        interlace: body[12],
      };
    } else if (type === "IDAT") data.push(body);
    else if (type === "IEND") ended = true;
    at += 12 + length;
  }
  if (!header) throw new Error("no IHDR");
  if (!ended) throw new Error("no IEND");
  if (header.interlace !== 0) throw new Error("interlaced PNG");
  const channels = CHANNELS[header.colorType];
  if (!channels) throw new Error(`unknown colour type ${header.colorType}`);
  const stride = Math.ceil((header.width * channels * header.bitDepth) / 8);
  const raw = inflateSync(Buffer.concat(data));
  if (raw.length !== header.height * (stride + 1)) throw new Error("image data has the wrong size");
  for (let y = 0; y < header.height; y++) {
    if (raw[y * (stride + 1)] > 4) throw new Error(`bad filter on row ${y}`);
  }
  const { interlace, ...info } = header;
  return info;
}
