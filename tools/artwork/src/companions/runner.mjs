// 墨墨跑跑: the ink cat at full gallop. Images are stored in the order the player calls them,
// so pose k of the cycle is written to the image the play order shows at step k.
import { layer } from "../rig/figure.mjs";
import { runningCat } from "../rig/side.mjs";
import { cuts, inkFigure } from "./ink.mjs";

export function inkCat(image, order) {
  const k = order.indexOf(image);
  const cat = runningCat(k / order.length);
  return inkFigure([layer(cat.shapes, cuts(cat.eye))], {
    rx: 30 + 6 * Math.cos((2 * Math.PI * k) / order.length),
  });
}
