// Which desktop the page runs on, and the wording and fonts that follow from it. Pages on a Linux
// desktop follow the macOS branch in how they drive the host (`hostFollowsMac`), but show keys,
// labels, fonts and window buttons of the other branch.
export type Platform = "macos" | "windows" | "linux";

export function detectPlatform(platformText: string, userAgent: string): Platform {
  const text = platformText || userAgent;
  if (/mac/i.test(text)) return "macos";
  if (/linux|x11|bsd/i.test(text)) return "linux";
  return "windows";
}

function currentPlatform(): Platform {
  if (typeof navigator === "undefined") return "windows";
  return detectPlatform(navigator.platform ?? "", navigator.userAgent ?? "");
}

export const platform: Platform = currentPlatform();
export const isMac = platform === "macos";
// Start-up order, drop tickets, file capture, editor preloading and composition guards.
export const hostFollowsMac = platform !== "windows";

interface Wording {
  name: string;
  release: string;
  reducedMotion: string;
}

const wordings: Record<Platform, Wording> = {
  macos: { name: "macOS", release: "macOS", reducedMotion: "遵循 macOS 的减弱动态效果设置。" },
  windows: {
    name: "Windows",
    release: "Windows 11",
    reducedMotion: "遵循 Windows 的减少动态效果设置。",
  },
  linux: { name: "Linux", release: "Linux", reducedMotion: "遵循系统的减少动态效果设置。" },
};

export function wordingFor(p: Platform): Wording {
  return wordings[p];
}

export const platformName = wordings[platform].name;
export const platformRelease = wordings[platform].release;
export const reducedMotionText = wordings[platform].reducedMotion;

// The CJK sans-serif families a Linux desktop usually has; stacks there end with them.
export const LINUX_CJK_SANS = '"Noto Sans CJK SC", "Source Han Sans SC", "WenQuanYi Micro Hei"';
const LINUX_SYSTEM_FONT = `system-ui, ${LINUX_CJK_SANS}`;

export function noteFontFor(p: Platform, family: string, generic = false): string {
  const quoted = JSON.stringify(family);
  const tail = generic ? ", sans-serif" : "";
  switch (p) {
    case "macos":
      return family ? `${quoted}, var(--system-font)` : "var(--system-font)";
    case "windows":
      return family ? quoted : `"Segoe UI Variable", "Microsoft YaHei UI"${tail}`;
    case "linux":
      return family ? `${quoted}, ${LINUX_SYSTEM_FONT}` : `${LINUX_SYSTEM_FONT}${tail}`;
  }
}

export function noteFont(family: string, generic = false): string {
  return noteFontFor(platform, family, generic);
}
