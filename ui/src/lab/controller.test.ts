import { describe, expect, it } from "vitest";
import { deferred } from "../bridge/test-host";
import type { Action, Reply } from "./contract";
import { defaultSnapshot, SampleController, type SampleView } from "./controller";

function harness(savedRevision: number | null = null, intent = 1) {
  const sent: Array<{ action: Action; reply: ReturnType<typeof deferred<Reply>> }> = [];
  const views: SampleView[] = [];
  const controller = new SampleController(
    (action) => {
      const reply = deferred<Reply>();
      sent.push({ action, reply });
      return reply.promise;
    },
    defaultSnapshot,
    (view) => views.push(view),
    { mode: "expanded", intent, savedRevision },
  );
  const last = () => views[views.length - 1] as SampleView;
  return { controller, sent, views, last };
}

const receipt = (action: Action, patch: Partial<Reply> = {}): Reply => {
  if (action.type !== "collapse") throw new Error("not a collapse");
  return {
    outcome: "saved",
    state: { mode: "collapsed", intent: action.intent, savedRevision: action.snapshot.revision },
    requestId: action.requestId,
    pageId: action.snapshot.pageId,
    revision: action.snapshot.revision,
    ...patch,
  };
};

const tick = () => new Promise((resolve) => setTimeout(resolve, 0));

describe("sample controller", () => {
  it("starts dirty, collapses with intent 2 as sample-2-0 and shows the receipt", async () => {
    const { controller, sent, last } = harness();
    expect(last()).toMatchObject({ mode: "expanded", status: "dirty", error: "" });
    controller.collapse();
    expect(last()).toMatchObject({ mode: "expanded", status: "saving" });
    const first = sent[0];
    expect(first?.action).toMatchObject({ type: "collapse", intent: 2, requestId: "sample-2-0" });
    first?.reply.resolve(receipt(first.action));
    await tick();
    expect(last()).toMatchObject({ mode: "collapsed", status: "saved" });
    controller.expand();
    expect(last()).toMatchObject({ mode: "expanded", status: "saved" });
    expect(sent[1]?.action).toEqual({ type: "expand", intent: 3 });
  });

  it("starts saved when the host's saved revision matches the snapshot", () => {
    expect(harness(0).last().status).toBe("saved");
  });

  it("ignores an edit to the same value and counts a real one", () => {
    const { controller, views, last } = harness();
    const published = views.length;
    controller.edit("title", defaultSnapshot.title);
    expect(views).toHaveLength(published);
    controller.edit("title", "新标题");
    expect(last().snapshot).toMatchObject({ title: "新标题", revision: 1 });
  });

  it("typing during a save fences it off without an error", async () => {
    const { controller, sent, last } = harness();
    controller.collapse();
    controller.edit("text", "又写了一句");
    expect(last()).toMatchObject({ status: "dirty", mode: "expanded" });
    expect(sent[1]?.action).toEqual({ type: "expand", intent: 3 });
    const collapse = sent[0];
    collapse?.reply.resolve({ ...receipt(collapse.action), outcome: "stale" });
    await tick();
    expect(last()).toMatchObject({ status: "dirty", error: "" });
  });

  it("counts only the second of two collapses", async () => {
    const { controller, sent, last } = harness();
    controller.collapse();
    controller.collapse();
    const [older, newer] = sent;
    older?.reply.resolve({ ...receipt(older.action), outcome: "stale" });
    await tick();
    expect(last()).toMatchObject({ status: "saving", error: "" });
    newer?.reply.resolve(receipt(newer.action));
    await tick();
    expect(last()).toMatchObject({ status: "saved", mode: "collapsed" });
  });

  it.each([
    ["a stale answer", { outcome: "stale" }, "保存回执已失效，请重试。内容仍在本页。"],
    ["a failed save", { outcome: "failed" }, "模拟保存失败，请重试。内容仍在本页。"],
    [
      "a receipt for another revision",
      { state: { mode: "collapsed", intent: 2, savedRevision: 9 } },
      "保存回执已失效，请重试。内容仍在本页。",
    ],
    [
      "a receipt that is not collapsed",
      { state: { mode: "expanded", intent: 2, savedRevision: 0 } },
      "保存回执已失效，请重试。内容仍在本页。",
    ],
  ] as const)("refuses %s and keeps the content", async (_, patch, message) => {
    const { controller, sent, last } = harness();
    controller.edit("text", "留着");
    controller.collapse();
    const collapse = sent[0];
    collapse?.reply.resolve(receipt(collapse.action, patch as Partial<Reply>));
    await tick();
    expect(last()).toMatchObject({ mode: "expanded", status: "error", error: message });
    expect(last().snapshot.text).toBe("留着");
  });

  it("reports a failed call only while it is the newest", async () => {
    const { controller, sent, last } = harness();
    controller.collapse();
    sent[0]?.reply.reject("Save substitute has not acknowledged yet");
    await tick();
    expect(last().error).toBe("无法确认模拟保存，请重试。内容仍在本页。");

    controller.expand();
    controller.collapse();
    sent[1]?.reply.reject("gone");
    await tick();
    expect(last().status).toBe("saving");
  });

  it("publishes copies the view cannot change", () => {
    const { views, last } = harness();
    last().snapshot.title = "changed outside";
    expect(views[0]?.snapshot.title).toBe("changed outside");
    expect(harness().last().snapshot.title).toBe(defaultSnapshot.title);
  });
});
