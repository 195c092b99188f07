// The island's pages in lab and prototype runs and under the fixed load (the address's
// "load=standard"): the sample fixture's documents in place of the note store. Like the lab's
// save substitute, saves are kept in memory for the life of the page and never reach the store.
import { fixture, mixedSample, standardDocuments } from "../shared/sample";
import type { Page, PageInfo, Settings } from "./records";
import type { SessionHost } from "./session";

// The page the editor shows when it is given no other.
export const SAMPLE_PAGE = "sample";

// The prototype levels of lab runs, whose store is the lab's substitute.
const LAB_LEVELS = new Set(["01", "02", "03", "04", "05"]);

interface FixturePage {
  pageId: string;
  title: string;
  document: unknown;
}

function fixturePages(standard: boolean): { pages: FixturePage[]; current: string } {
  if (!standard)
    return {
      pages: [{ pageId: SAMPLE_PAGE, title: "", document: mixedSample() }],
      current: SAMPLE_PAGE,
    };
  const documents = standardDocuments();
  const pages = fixture.standard.pages.map((page, i) => ({
    pageId: page.id,
    title: page.title,
    document: documents[i],
  }));
  return { pages, current: fixture.standard.currentPageId };
}

// The fixture's host for this address, or null when the island works on the note store.
export function fixtureHost(query: URLSearchParams): SessionHost | null {
  const standard = query.get("load") === "standard";
  if (!standard && !LAB_LEVELS.has(query.get("poc") ?? "")) return null;
  const { pages, current } = fixturePages(standard);
  const kept = new Map<string, Page>(
    pages.map((page) => [page.pageId, { ...page, schemaVersion: 1, revision: 1 }]),
  );
  const items: PageInfo[] = pages.map((page) => ({
    pageId: page.pageId,
    title: page.title,
    summary: "",
  }));
  let settings: Settings = { currentPage: current };
  return {
    index: async () => ({ pages: items, settings: structuredClone(settings), warning: null }),
    read: async (id) => {
      const page = kept.get(id);
      if (!page) throw new Error("页面不存在");
      return structuredClone(page);
    },
    port: {
      save: async (requestId, page) => {
        kept.set(page.pageId, structuredClone(page));
        return { requestId, pageId: page.pageId, revision: page.revision };
      },
      settings: async (next) => {
        settings = structuredClone(next);
      },
    },
  };
}
