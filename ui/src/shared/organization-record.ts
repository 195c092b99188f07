// Records of the page organizer as the pages see them.
export type Collection = "daily" | "archived" | "deleted";

export interface OrganizationEntry {
  pageId: string;
  title: string;
  summary: string;
  revision: number;
  date: number;
  from: Collection | null;
  thumbnail: string | null;
}

export interface OrganizationListing {
  items: OrganizationEntry[];
  more: boolean;
}

export interface StoredPage {
  pageId: string;
  schemaVersion: number;
  revision: number;
  title: string;
  document: unknown;
}

export interface MoveChange {
  kind: "move";
  id: string;
  revision: number;
  from: Collection;
  to: Collection | "restore";
  blank: string;
}
