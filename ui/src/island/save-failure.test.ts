import { describe, expect, it } from "vitest";
import { saveFailure } from "./save-failure";

describe("what a failed save means", () => {
  it.each([
    ["database is locked", false, "数据库正被另一程序占用"],
    [new Error("Error: database or disk is full"), false, "磁盘空间已满"],
    ["attempt to write a readonly database", false, "数据目录只能读取，不能写入"],
    ["Read-only file system", false, "数据目录只能读取，不能写入"],
    ["正在安装更新，请稍候。", false, "正在安装更新，请稍候"],
    ["disk I/O error", false, "本地数据暂时无法写入"],
    ["文档超过当前保存限额", true, "文档超过当前保存限额"],
    ["Error: 不支持的文字格式", true, "不支持的文字格式"],
    ["页面已移出日常便笺，旧保存已拒绝", true, "页面已移出日常便笺，旧保存已拒绝"],
  ])("%s: lasting %s, because %s", (error, lasting, reason) => {
    expect(saveFailure(error)).toEqual({ lasting, reason });
  });
});
