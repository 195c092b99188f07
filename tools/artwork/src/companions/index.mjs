// Drawing of each ink companion, by catalogue id: (image index, play order) to frame SVG.
import { blob, chick, flame, penguin } from "./critters.mjs";
import { inkCat } from "./runner.mjs";
import { boxCat, musicCat, starCat, workCat } from "./sitters.mjs";

export const companions = {
  "ink-cat": inkCat,
  "box-cat": boxCat,
  "music-cat": musicCat,
  "star-cat": starCat,
  "work-cat": workCat,
  blob,
  flame,
  chick,
  penguin,
};
