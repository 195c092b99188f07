// The clipboard history limit: what may be saved, and the confirmation of a lower limit.
export const LIMIT_MIN = 100;
export const LIMIT_MAX = 5000;

export function parseLimit(text: string): number | null {
  if (!/^\s*\d+\s*$/.test(text)) return null;
  const value = Number(text);
  return value >= LIMIT_MIN && value <= LIMIT_MAX ? value : null;
}

export interface HistorySettings {
  limit: number;
  count: number;
}

export interface Confirmation {
  limit: number;
  settings: HistorySettings;
  removeCount: number;
}

export function confirmationText(c: Confirmation) {
  const title = `将上限改为 ${c.limit} 条？`;
  if (c.removeCount > 0) {
    return {
      title,
      text: `将永久清理最久未复制或使用的 ${c.removeCount} 条历史，无法恢复。原文件和便笺不受影响。`,
      confirm: "清理并保存",
    };
  }
  return {
    title,
    text:
      `当前有 ${c.settings.count} 条历史，本次清理 0 条。` +
      "之后超过上限时自动清理最久未复制或使用的记录。",
    confirm: "确认保存",
  };
}
