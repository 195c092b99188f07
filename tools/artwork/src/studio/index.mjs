// Drawing of each studio sheet, by catalogue id: (t in [0, 1), id prefix) to frame SVG.
import { studioCat, studioPaw, studioSiamese, studioSleep, studioTabby } from "./cats.mjs";
import {
  studioChick,
  studioFlame,
  studioGhost,
  studioLavender,
  studioPenguin,
} from "./creatures.mjs";
import { studioBag, studioBook, studioMusic, studioStar } from "./props.mjs";

export const studio = {
  "studio-cat": studioCat,
  "studio-sleep": studioSleep,
  "studio-tabby": studioTabby,
  "studio-music": studioMusic,
  "studio-book": studioBook,
  "studio-flame": studioFlame,
  "studio-chick": studioChick,
  "studio-penguin": studioPenguin,
  "studio-star": studioStar,
  "studio-ghost": studioGhost,
  "studio-bag": studioBag,
  "studio-paw": studioPaw,
  "studio-lavender": studioLavender,
  "studio-siamese": studioSiamese,
};
