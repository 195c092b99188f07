// The file card: a block that names a local file by its reference. Pasted cards are accepted
// only when this window copied them itself (the file capability).
import { Node } from "@tiptap/core";
import { fileCapability } from "../own-copy";
import { FileCardView } from "./file-card";

export const FileNode = Node.create({
  name: "file",
  group: "block",
  atom: true,
  selectable: true,
  draggable: false,

  addAttributes() {
    return {
      refId: {
        default: null,
        parseHTML: (element) => element.getAttribute("data-file-card"),
        renderHTML: (attrs) => ({ "data-file-card": attrs["refId"] }),
      },
    };
  },

  parseHTML() {
    return [
      {
        tag: "span[data-file-card]",
        getAttrs: (element) =>
          element.getAttribute("data-file-capability") === fileCapability ? null : false,
      },
    ];
  },

  renderHTML({ HTMLAttributes }) {
    return ["span", HTMLAttributes, "文件"];
  },

  addNodeView() {
    return (props) => new FileCardView(props.node, props.view, props.getPos);
  },
});
