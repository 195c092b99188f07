// The search window's entrance: content fades and settles in from slightly below and right.
// An attachment that plays again whenever its key changes.
import { entrance } from "../shared/motion";

const FROM = "translate(3px, 4px) scale(.985)";

export function settle(key: unknown): (element: HTMLElement) => () => void {
  return (element) => {
    const running = entrance(element, key, FROM);
    return () => running.destroy();
  };
}
