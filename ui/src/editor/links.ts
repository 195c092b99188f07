// Which web addresses a note may link to and open, and the stored spelling of a link.
export const MAX_LINK_LENGTH = 8192;
// White space, control characters and backslashes are refused before parsing.
const REFUSED = /[\s\u0000-\u001f\u007f\\]/u;
const WEB_SCHEME = /^https?:\/\//i;

// The normalised address, or null when the rule refuses it.
export function webLinkHref(address: string): string | null {
  if (address.length > MAX_LINK_LENGTH || REFUSED.test(address)) return null;
  if (!WEB_SCHEME.test(address)) return null;
  let url: URL;
  try {
    url = new URL(address);
  } catch {
    return null;
  }
  if (!url.hostname || url.username || url.password) return null;
  return url.href;
}

// The host accepts only lower-case "http://" and "https://"; a typed "Https://" keeps its
// other characters and gets the stored spelling of its scheme.
export function storedHref(href: string): string {
  const match = WEB_SCHEME.exec(href);
  if (!match) return href;
  return match[0].toLowerCase() + href.slice(match[0].length);
}
