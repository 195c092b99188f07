// The front-end shell: routes this window to its view, and offers the views the platform, the
// appearance and the update commands.
import "./shared/base.css";
import "./lab/sample.css";
import { start } from "./router";

export {
  isMac,
  platformName,
  platformRelease,
  reducedMotionText,
  noteFont,
} from "./shared/platform";
export { defaultAppearance, iconSizeCap } from "./shared/appearance-record";
export { setAppearance, iconAsset, subscribeAppearance } from "./shared/appearance";
export {
  updateStatus,
  updateCheck,
  updateAutomatic,
  updateDownload,
  updateInstall,
  updateSaved,
  onUpdateState,
} from "./shared/updates";
export { sectionViews } from "./sections";

void start(new URLSearchParams(location.search), document.documentElement);
