// Calls into the host from inside a real web view, the way the pages' bridge does: a POST to
// ipc://localhost/<command> with an ArrayBuffer body. Answers come back as status and text.
import type { WebDriver } from "selenium-webdriver";

export interface Answer {
  status: number;
  type: string;
  text: string; // the JSON answer or the failure text
}

export async function callHost(
  driver: WebDriver,
  command: string,
  args?: unknown,
): Promise<Answer> {
  const script = `
    const [command, json, done] = arguments;
    fetch("ipc://localhost/" + command, {
      method: "POST",
      body: new TextEncoder().encode(json).buffer,
      headers: { "Content-Type": "application/json" },
    }).then(
      async (r) => done({
        status: r.status,
        type: r.headers.get("Content-Type") ?? "",
        text: await r.text(),
      }),
      (e) => done({ status: 0, type: "", text: String(e) }),
    );`;
  return (await driver.executeAsyncScript(script, command, JSON.stringify(args ?? {}))) as Answer;
}

export interface BytesAnswer {
  status: number;
  type: string;
  length: number;
  sha256: string;
  text: string; // the failure text, when status is not 200
}

// The byte pattern that callHostWithBytes sends, for comparing answers in the test.
export function patternBytes(size: number): Uint8Array {
  return new Uint8Array(size).map((_, i) => (i * 7 + (i >> 11)) & 0xff);
}

// Sends `size` bytes of patternBytes as a raw body, made in the page; reports the answer's
// length and SHA-256, computed in the page.
export async function callHostWithBytes(
  driver: WebDriver,
  command: string,
  size: number,
): Promise<BytesAnswer> {
  const script = `
    const [command, size, done] = arguments;
    const body = new Uint8Array(size).map((_, i) => (i * 7 + (i >> 11)) & 0xff).buffer;
    fetch("ipc://localhost/" + command, {
      method: "POST",
      body,
      headers: { "Content-Type": "application/octet-stream" },
    }).then(async (r) => {
      const type = r.headers.get("Content-Type") ?? "";
      const data = await r.arrayBuffer();
      const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", data));
      const sha256 = Array.from(digest, (b) => b.toString(16).padStart(2, "0")).join("");
      const text = r.status === 200 ? "" : new TextDecoder().decode(data);
      done({ status: r.status, type, length: data.byteLength, sha256, text });
    }, (e) => done({ status: 0, type: "", length: 0, sha256: "", text: String(e) }));`;
  return (await driver.executeAsyncScript(script, command, size)) as BytesAnswer;
}

// Draws a picture in the current view and imports it as a note image through `image_import`;
// answers the asset id, or "" when the import failed. `paint` is script that draws on the
// canvas's 2D context `g`.
export async function importDrawnImage(
  driver: WebDriver,
  width: number,
  height: number,
  paint = "g.fillRect(0, 0, canvas.width, canvas.height);",
): Promise<string> {
  return driver.executeAsyncScript<string>(`
    const done = arguments[0];
    const canvas = document.createElement("canvas");
    canvas.width = ${width};
    canvas.height = ${height};
    const g = canvas.getContext("2d");
    ${paint}
    canvas.toBlob(async (blob) => {
      const r = await fetch("ipc://localhost/image_import", {
        method: "POST",
        body: await blob.arrayBuffer(),
        headers: { "Content-Type": "application/octet-stream" },
      });
      done(r.status === 200 ? (await r.json()).assetId : "");
    }, "image/png");`);
}
