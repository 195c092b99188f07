// Collection dates in the Chinese calendar form: numeric year, short month, numeric day.
const format = new Intl.DateTimeFormat("zh-CN", {
  year: "numeric",
  month: "short",
  day: "numeric",
});

export const entryDate = (ms: number) => (ms ? format.format(ms) : "");
