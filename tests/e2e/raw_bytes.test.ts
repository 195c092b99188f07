// Raw bytes both ways through the bridge of an ordinary launch: an image of nearly 8 MiB goes in
// as a raw body to the note store and comes back, byte for byte, as a raw answer.
import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import { deflateSync } from "node:zlib";
import { after, before, describe, test } from "node:test";
import { RunningApp } from "./lib/app.ts";
import { switchToWindow } from "./lib/driver.ts";
import { callHost, callHostWithBytes } from "./lib/page.ts";
import { pelloraBuilt } from "./lib/pellora.ts";
import { Rig } from "./lib/rig.ts";

const skip = pelloraBuilt() ? false : "pellora is not built";
const IMPORT_LIMIT = 8 * 1024 * 1024;

function crc32(bytes: Buffer): number {
  let crc = ~0;
  for (const byte of bytes) {
    crc ^= byte;
    for (let k = 0; k < 8; k++) crc = (crc >>> 1) ^ (0xedb88320 & -(crc & 1));
  }
  return ~crc >>> 0;
}

function chunk(type: string, data: Buffer): Buffer {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, "latin1");
  const tail = Buffer.alloc(4);
  tail.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])));
  return Buffer.concat([head, data, tail]);
}

// An RGBA PNG whose pixel data is stored uncompressed, so that its size is known in advance.
function storedPng(width: number, height: number): Buffer {
  const row = 1 + width * 4;
  const raw = Buffer.alloc(row * height);
  for (let i = 0; i < raw.length; i++) raw[i] = i % row === 0 ? 0 : (i * 31 + (i >> 9)) & 0xff;
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 6, 0, 0, 0], 8);
  const signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  const data = deflateSync(raw, { level: 0 });
  return Buffer.concat([
    signature,
    chunk("IHDR", header),
    chunk("IDAT", data),
    chunk("IEND", Buffer.alloc(0)),
  ]);
}

interface RoundTrip {
  imported: string;
  status: number;
  length: number;
  sha256: string;
}

// Decodes the image in the page, imports it as a raw body and reads the asset back as bytes.
const ROUND_TRIP = `
  const [base64, done] = arguments;
  const body = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0)).buffer;
  const post = (command, data, type) => fetch("ipc://localhost/" + command, {
    method: "POST", body: data, headers: { "Content-Type": type },
  });
  (async () => {
    const imported = await post("storage_import", body, "application/octet-stream");
    const text = await imported.text();
    if (imported.status !== 200) return { imported: text, status: 0, length: 0, sha256: "" };
    const id = JSON.parse(text);
    const args = new TextEncoder().encode(JSON.stringify({ id })).buffer;
    const asset = await post("storage_asset", args, "application/json");
    const bytes = await asset.arrayBuffer();
    const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
    const sha256 = Array.from(digest, (b) => b.toString(16).padStart(2, "0")).join("");
    return { imported: id, status: asset.status, length: bytes.byteLength, sha256 };
  })().then(done, (e) => done({ imported: String(e), status: 0, length: 0, sha256: "" }));`;

describe("raw bytes in an ordinary launch", { skip }, () => {
  let rig: Rig;
  let app: RunningApp;
  before(async () => {
    rig = await Rig.start();
    app = await RunningApp.start(rig);
    await switchToWindow(app.driver, "main");
  });
  after(async () => {
    await app?.stop();
    await rig?.stop();
  });

  test("an image just under the import limit goes in and comes back intact", async () => {
    const png = storedPng(2040, 1020);
    assert.ok(png.length > IMPORT_LIMIT - 100_000 && png.length <= IMPORT_LIMIT, `${png.length}`);
    const sha256 = createHash("sha256").update(png).digest("hex");
    const trip = (await app.driver.executeAsyncScript(
      ROUND_TRIP,
      png.toString("base64"),
    )) as RoundTrip;
    assert.deepEqual(trip, { imported: sha256, status: 200, length: png.length, sha256 });
  });

  test("a body one byte over the limit is refused whole", async () => {
    const answer = await callHostWithBytes(app.driver, "storage_import", IMPORT_LIMIT + 1);
    assert.equal(answer.text, "每张图片须在 8 MiB 以内");
    assert.notEqual(answer.status, 200);
    const empty = await callHost(app.driver, "storage_import");
    assert.equal(empty.text, "需要二进制图片");
    assert.notEqual(empty.status, 200);
  });
});
