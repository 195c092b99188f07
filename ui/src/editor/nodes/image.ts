// The image block: the library's image node with the note's asset id. Copies carry the asset id
// (data-pellora-asset); a pasted address that is a data: URL is never read.
import { InputRule } from "@tiptap/core";
import Image from "@tiptap/extension-image";
import { TextSelection } from "@tiptap/pm/state";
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

  // The typed Markdown picture: the library's rule, with the caret left after the picture rather
  // than on it, so that the next key goes on typing instead of replacing the picture.
  addInputRules() {
    return (this.parent?.() ?? []).map(
      (rule) =>
        new InputRule({
          find: rule.find,
          undoable: rule.undoable,
          handler: (props) => {
            const done = rule.handler(props);
            const { tr } = props.state;
            // Where the typed text ended: the start of the text after the picture, or the
            // boundary right after it when the line ended there.
            const after = tr.doc.resolve(tr.mapping.map(props.range.to));
            if (after.parent.isTextblock) {
              tr.setSelection(TextSelection.create(tr.doc, after.pos));
            } else {
              if (!after.nodeAfter?.isTextblock) {
                tr.insert(after.pos, tr.doc.type.schema.nodes["paragraph"]!.create());
              }
              tr.setSelection(TextSelection.create(tr.doc, after.pos + 1));
            }
            return done;
          },
        }),
    );
  },

  addNodeView() {
    return (props) => new ImageView(props.node, props.view, props.getPos);
  },
}).configure({ inline: false, allowBase64: false });
