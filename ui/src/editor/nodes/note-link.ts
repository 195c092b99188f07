// The note-link block: a chip that names another page. The editor component fills its title
// and state; a click nobody else claimed asks the component to open the target.
import { Node } from "@tiptap/core";
import { iconElement } from "../../shared/icons";

export const OPEN_NOTE_LINK = "open-note-link";

export const NoteLink = Node.create({
  name: "noteLink",
  group: "block",
  atom: true,
  draggable: true,
  selectable: true,

  addAttributes() {
    return {
      targetPageId: {
        default: null,
        parseHTML: (element) => element.getAttribute("data-note-link"),
        renderHTML: (attrs) => ({ "data-note-link": attrs["targetPageId"] }),
      },
    };
  },

  parseHTML() {
    return [{ tag: "div[data-note-link]" }];
  },

  renderHTML({ HTMLAttributes }) {
    return ["div", HTMLAttributes];
  },

  addNodeView() {
    return ({ node }) => {
      const button = document.createElement("button");
      button.type = "button";
      button.className = "note-link";
      button.contentEditable = "false";
      button.dataset["noteLink"] = String(node.attrs["targetPageId"] ?? "");
      button.dataset["blockId"] = String(node.attrs["blockId"] ?? "");
      const title = document.createElement("span");
      title.className = "note-link-title";
      button.append(iconElement("note", 16), title);
      button.addEventListener("click", (event) => {
        if (event.defaultPrevented) return;
        event.preventDefault();
        const detail = button.dataset["noteLink"];
        button.dispatchEvent(new CustomEvent(OPEN_NOTE_LINK, { bubbles: true, detail }));
      });
      return {
        dom: button,
        stopEvent: (event) => ["keydown", "keyup", "mousedown", "click"].includes(event.type),
        ignoreMutation: () => true,
      };
    };
  },
});
