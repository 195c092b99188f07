// The search window's root: the session it belongs to, the size mode and material it asked of
// the host, and the host's events, which it hands to the popup. One per window page.
import type { Events } from "../bridge/commands";
import { listen, trackedInvoke } from "../bridge/invoke";
import { SearchPopup, type PopupHost, type PopupView } from "./popup";
import type { Hit, Material, Show } from "./records";

export class SearchRoot {
  session = -1;
  details = false;
  material: Material = "black";
  readonly popup: SearchPopup;
  private resizeSerial = 0;
  private handBack = true;

  constructor(
    view: PopupView,
    private readonly changed: () => void,
  ) {
    this.popup = new SearchPopup(this.host(), view, changed);
  }

  private host(): PopupHost {
    return {
      prepare: async () => {
        await trackedInvoke("search_request", { action: { type: "prepare" } });
      },
      search: (query, archived, offset) =>
        trackedInvoke("note_search", { query, archived, offset }),
      target: (id, state, revision) => trackedInvoke("note_search_target", { id, state, revision }),
      metadata: (ids) => trackedInvoke("note_link_metadata", { ids }),
      navigate: async (hit: Hit, _target, query) => {
        const action = {
          type: "navigate" as const,
          id: hit.pageId,
          revision: hit.revision,
          state: hit.state,
          query,
        };
        await trackedInvoke("search_request", { action });
        return true;
      },
      restore: () => {
        trackedInvoke("search_close", {
          reset: false,
          focus: this.handBack,
          expected: this.session,
        }).catch(() => {});
      },
      restoreArchive: async (hit) => {
        const action = { type: "restore" as const, id: hit.pageId, revision: hit.revision };
        await trackedInvoke("search_request", { action });
      },
      resize: (details) => void this.resize(details),
    };
  }

  async resize(details: boolean): Promise<void> {
    this.details = details;
    const serial = ++this.resizeSerial;
    let material: Material = "black";
    try {
      material = await trackedInvoke("search_resize", { details, expected: this.session });
    } catch {
      material = "black";
    }
    if (serial !== this.resizeSerial) return;
    this.material = material;
    this.changed();
  }

  show(show: Show): void {
    if (show.session <= this.session) return;
    this.session = show.session;
    void this.popup.show(show.archive);
  }

  hide({ reset, session }: Events["search-hide"]): void {
    if (session < this.session) return;
    this.session = session;
    this.resizeSerial += 1;
    this.material = "black";
    if (reset) this.popup.reset();
    else this.popup.hide();
  }

  outside({ focus, session }: Events["search-outside"]): void {
    if (session !== this.session) return;
    this.handBack = focus;
    try {
      this.popup.close();
    } finally {
      this.handBack = true;
    }
  }

  materialChanged({ session, material }: Events["search-material"]): void {
    if (!this.popup.opened || session !== this.session) return;
    this.resizeSerial += 1;
    this.material = material;
    this.changed();
  }

  // Registers the listeners in order, then fetches the pending show. Answers the tear-down.
  start(): () => void {
    const stops = [
      listen("search-material", (payload) => this.materialChanged(payload)),
      listen("search-show", (payload) => this.show(payload)),
      listen("search-hide", (payload) => this.hide(payload)),
      listen("search-outside", (payload) => this.outside(payload)),
    ];
    trackedInvoke("search_ready").then(
      (show) => {
        if (show) this.show(show);
      },
      () => {},
    );
    return () => {
      for (const stop of stops) stop();
    };
  }
}
