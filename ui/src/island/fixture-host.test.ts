import { describe, expect, it } from "vitest";
import { fixtureHost } from "./fixture-host";
import { IslandSession } from "./session";
import type { Page } from "./records";

const host = (query: string) => fixtureHost(new URLSearchParams(query));

describe("fixture host", () => {
  it("leaves the store's levels to the store and opens the fixture elsewhere", async () => {
    const cases: [string, string | null][] = [
      ["window=main&section=appearance", null],
      ["window=main&poc=09&section=appearance", null],
      ["window=main&poc=06&section=appearance", null],
      ["window=main&poc=02&section=appearance", "sample"],
      ["window=main&poc=05&section=appearance&load=standard", "standard-1"],
      ["window=main&poc=09&section=appearance&load=standard", "standard-1"],
    ];
    for (const [query, current] of cases) {
      const pages = host(query);
      const opened = pages ? (await pages.index()).settings.currentPage : null;
      expect(opened, query).toBe(current);
    }
  });

  it("opens the twenty fixed-load pages at the first one", async () => {
    const session = new IslandSession(host("poc=09&load=standard")!);
    await session.start();
    expect(session.storageFailed).toBe(false);
    const items = session.navigator!.items;
    expect(items.map((item) => item.pageId)).toEqual(
      Array.from({ length: 20 }, (_, i) => `standard-${i + 1}`),
    );
    expect(items[19]?.title).toBe("固定负载 20");
    expect(session.navigator!.current).toBe("standard-1");
    const first = session.store!.page("standard-1")!.document as { content: unknown[] };
    expect(first.content).toHaveLength(200);
  });

  it("keeps a saved page in memory and answers a receipt the page store accepts", async () => {
    const pages = host("poc=01")!;
    const read = await pages.read("sample");
    expect(read).toMatchObject({ pageId: "sample", revision: 1, title: "" });
    const edited: Page = { ...read, revision: 2, title: "改过" };
    const receipt = await pages.port.save("save-1-sample-2", edited);
    expect(receipt).toEqual({ requestId: "save-1-sample-2", pageId: "sample", revision: 2 });
    edited.title = "changed after the save";
    expect((await pages.read("sample")).title).toBe("改过");
    await expect(pages.read("elsewhere")).rejects.toThrow("页面不存在");
  });
});
