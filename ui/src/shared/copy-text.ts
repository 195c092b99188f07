// Copying a text that the host is still preparing. WebKit lets a page write to the clipboard
// only while it handles the user's press, which an answer awaited first outlasts: the write is
// asked for at once, inside the press, with the text still to come. A failure of the text is
// the one thrown, so that a refusal of the host keeps its reason.
export async function copyText(text: Promise<string>): Promise<void> {
  const blob = text.then((value) => new Blob([value], { type: "text/plain" }));
  const written = navigator.clipboard.write([new ClipboardItem({ "text/plain": blob })]);
  written.catch(() => {});
  await text;
  await written;
}
