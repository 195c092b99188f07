// The note schema has no tables, so no selection is ever a table cell selection. The bubble menu
// only asks whether one is, for which this class answers no without loading the table library.
export class CellSelection {}
