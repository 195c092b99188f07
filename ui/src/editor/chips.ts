// Note-link chips: each chip shows its target's title and state. Daily pages come from the
// island's titles; other targets are asked of the host once per set of unknown ids, and only
// the newest answer counts.
import { noteLinkLabel, noteLinkMetadata, type NoteLinkState } from "./note-links";

interface Known {
  state: NoteLinkState;
  title: string;
}

export class NoteLinkChips {
  private readonly known = new Map<string, Known>();
  private asked = "";
  private serial = 0;

  constructor(private readonly onchange: () => void) {}

  // Forget answers so that the next paint asks again (link epoch changed, a chip was opened).
  refresh(): void {
    this.known.clear();
    this.asked = "";
  }

  paint(root: HTMLElement, dailyTitles: ReadonlyMap<string, string>): void {
    const chips = [...root.querySelectorAll<HTMLElement>("button.note-link")];
    const unknown = new Set<string>();
    for (const chip of chips) {
      const id = chip.dataset["noteLink"] ?? "";
      const daily = dailyTitles.get(id);
      const entry: Known =
        daily !== undefined
          ? { state: "daily", title: daily }
          : (this.known.get(id) ?? { state: "loading", title: "" });
      if (daily === undefined && !this.known.has(id)) unknown.add(id);
      chip.dataset["state"] = entry.state;
      chip.toggleAttribute("disabled", entry.state === "missing" || entry.state === "deleted");
      const title = chip.querySelector(".note-link-title");
      if (title) title.textContent = noteLinkLabel(entry.state, entry.title);
    }
    const ids = [...unknown].sort();
    const key = ids.join(" ");
    if (ids.length === 0 || key === this.asked) return;
    this.asked = key;
    const serial = ++this.serial;
    noteLinkMetadata(ids).then(
      (answers) => {
        if (serial !== this.serial) return;
        for (const id of ids) this.known.set(id, { state: "missing", title: "" });
        for (const a of answers) this.known.set(a.pageId, { state: a.state, title: a.title });
        this.onchange();
      },
      () => {
        if (serial !== this.serial) return;
        for (const id of ids) this.known.set(id, { state: "error", title: "" });
        this.onchange();
      },
    );
  }
}
