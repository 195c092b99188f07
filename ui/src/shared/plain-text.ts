// Plain text to a document of paragraphs, one for each line.
export interface TextNode {
  type: "text";
  text: string;
}
export interface ParagraphNode {
  type: "paragraph";
  content: TextNode[];
}
export interface PlainDocument {
  type: "doc";
  content: ParagraphNode[];
}

export function plainTextDocument(text: string): PlainDocument {
  return {
    type: "doc",
    content: text.split(/\r\n|\r|\n/).map((line) => ({
      type: "paragraph",
      content: line ? [{ type: "text", text: line }] : [],
    })),
  };
}
