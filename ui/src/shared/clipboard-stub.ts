// For page tests: a clipboard whose `write` takes items with one text type still to come, as
// `copyText` hands them. `written` collects the texts once they came; `write` may refuse.
import { vi } from "vitest";

type Item = { text: Promise<Blob> };

function read(blob: Blob): Promise<string> {
  const reader = new FileReader();
  reader.readAsText(blob);
  return new Promise((done) => (reader.onload = () => done(String(reader.result))));
}

export function stubClipboard(refuse?: () => Error) {
  const written: string[] = [];
  vi.stubGlobal(
    "ClipboardItem",
    class {
      text: Promise<Blob>;
      constructor(data: Record<string, Promise<Blob>>) {
        this.text = data["text/plain"]!;
      }
    },
  );
  const write = vi.fn(async (items: Item[]) => {
    const text = await read(await items[0]!.text);
    if (refuse) throw refuse();
    written.push(text);
  });
  vi.stubGlobal("navigator", { clipboard: { write } });
  return { written, write };
}
