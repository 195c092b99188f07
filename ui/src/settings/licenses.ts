// The shipped components' names and licence kinds; their texts load with the licences page.
import names from "virtual:license-names";

export function licenseKeywords(): string {
  const words = names.flatMap(({ name, kind }) => [name, kind]);
  return [...new Set(words)].join(" ");
}

export const loadNotices = () => import("virtual:license-texts").then((m) => m.default);
