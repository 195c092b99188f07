// The image block: the library's image node with the note's asset id. Copies carry the asset id
// (data-pellora-asset); a pasted address that is a data: URL is never read.
import Image from "@tiptap/extension-image";
import { isContentId } from "../ids";
import { ImageView } from "./image-view";

export const NoteImage = Image.extend({
  draggable: true,

  addAttributes() {
    return {
      ...this.parent?.(),
      assetId: {
        default: null,
        parseHTML: (element) => {
          const id = element.getAttribute("data-pellora-asset");
          return isContentId(id) ? id : null;
        },
        renderHTML: () => ({}),
      },
    };
  },

  parseHTML() {
    return [{ tag: "img[data-pellora-asset]" }, { tag: 'img[src]:not([src^="data:"])' }];
  },

  addNodeView() {
    return (props) => new ImageView(props.node, props.view, props.getPos);
  },
}).configure({ inline: false, allowBase64: false });
