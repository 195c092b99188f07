import { afterEach, describe, expect, it, vi } from "vitest";
import { deferred, fakeHost, HostFailure } from "../bridge/test-host";
import { defaultAppearance, type Appearance } from "../shared/appearance-record";
import { createPreferences } from "./preferences";

afterEach(() => vi.unstubAllGlobals());

const record = (patch: Partial<Appearance>): Appearance => ({ ...defaultAppearance, ...patch });
const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

describe("preferences", () => {
  it("merges changes made during a save into one request built on the newest record", async () => {
    const answers: Array<ReturnType<typeof deferred<Appearance>>> = [];
    const host = fakeHost({
      appearance_set: () => {
        const answer = deferred<Appearance>();
        answers.push(answer);
        return answer.promise;
      },
    });
    const prefs = createPreferences();
    const live = prefs.live;
    const done = prefs.save({ fontSize: 16 });
    await flush();
    expect(live.saving).toBe(true);
    void prefs.save({ iconSize: 20 });
    void prefs.save({ material: "glass" });
    void prefs.save({ iconSize: 28 });
    answers[0]!.resolve(record({ revision: 1, fontSize: 16 }));
    await flush();
    answers[1]?.resolve(record({ revision: 2, fontSize: 16, iconSize: 28, material: "glass" }));
    await done;

    const sent = host.named("appearance_set").map((call) => call.args) as Array<{
      appearance: Appearance;
      reselectMaterial: boolean;
    }>;
    expect(sent).toHaveLength(2);
    expect(sent[0]).toEqual({ appearance: record({ fontSize: 16 }), reselectMaterial: false });
    expect(sent[1]!.appearance).toEqual(
      record({ revision: 1, fontSize: 16, iconSize: 28, material: "glass" }),
    );
    expect(sent[1]!.reselectMaterial).toBe(true);
    expect(prefs.current()).toMatchObject({ saving: false, error: "", resetEpoch: 0 });
    expect(live.saving).toBe(false);
    expect(prefs.current().value.revision).toBe(2);
  });

  it("keeps the last accepted record after a failure and still sends what was queued", async () => {
    const first = deferred<Appearance>();
    let calls = 0;
    fakeHost({
      appearance_set: async (args) => {
        calls += 1;
        if (calls === 1) {
          await first.promise;
          throw new HostFailure("外观已在其他窗口更新，请刷新后重试");
        }
        return { ...(args as { appearance: Appearance }).appearance, revision: 1 };
      },
    });
    const prefs = createPreferences();
    const done = prefs.save({ opacity: 0.95 });
    await flush();
    void prefs.save({ fontSize: 18 });
    first.resolve(record({}));
    await done;
    const state = prefs.current();
    expect(state.error).toBe("未能保存，仍保留之前的设置。外观已在其他窗口更新，请刷新后重试");
    expect(state.resetEpoch).toBe(1);
    expect(calls).toBe(2);
    expect(state.value).toEqual(record({ revision: 1, fontSize: 18 }));
  });

  it("follows the host keeping the highest revision, and reports a failed first read", async () => {
    const read = deferred<Appearance>();
    const host = fakeHost({ appearance_get: () => read.promise });
    const prefs = createPreferences();
    const stop = prefs.follow();
    await flush();
    host.emit("appearance-changed", record({ revision: 5, fontSize: 20 }));
    read.resolve(record({ revision: 4 }));
    await flush();
    expect(prefs.current()).toMatchObject({ ready: true, value: { revision: 5, fontSize: 20 } });
    stop();
    host.emit("appearance-changed", record({ revision: 6 }));
    expect(prefs.current().value.revision).toBe(5);

    fakeHost({
      appearance_get: () => {
        throw new HostFailure("保存服务不可用");
      },
    });
    const failing = createPreferences();
    failing.follow();
    await flush();
    await flush();
    expect(failing.current()).toMatchObject({
      ready: false,
      error: "无法读取设置。保存服务不可用",
    });
  });

  it("stops following when dropped before the first read answered", async () => {
    const read = deferred<Appearance>();
    const host = fakeHost({ appearance_get: () => read.promise });
    const prefs = createPreferences();
    const stop = prefs.follow();
    stop();
    read.resolve(record({ revision: 3 }));
    await flush();
    host.emit("appearance-changed", record({ revision: 7 }));
    expect(prefs.current()).toMatchObject({ ready: false, value: { revision: 0 } });
  });
});
