import { describe, expect, it } from "vitest";
import { cardPlace, panelPlace, trayBox } from "./pager-geometry";

const body = { x: 10, y: 20, width: 400, height: 300 };

describe("pager geometry", () => {
  it("centres the tray 24 px above the body's bottom, narrower in a narrow body", () => {
    expect(trayBox(body)).toEqual({ left: 150, top: 252, right: 270, bottom: 296 });
    expect(trayBox({ ...body, width: 100 })).toMatchObject({ left: 34, right: 86 });
  });

  it.each([
    ["follows the pointer", 200, 150, { x: 136, y: 78 }],
    ["stays 20 px inside the left and 24 below the top", 0, 0, { x: 30, y: 44 }],
    ["stays 20 px inside the right and 56 above the tray", 500, 900, { x: 262, y: 196 }],
  ])("keeps the drag card inside the body: %s", (_, x, y, place) => {
    expect(cardPlace(body, x, y)).toEqual(place);
  });

  it("places the page list and the page menu", () => {
    expect(panelPlace(body, "list")).toEqual({ left: 40, top: 58, width: 340, maxHeight: 174 });
    expect(panelPlace(body, "menu")).toEqual({ left: 90, top: 50, width: 240, maxHeight: 240 });
    const tall = { x: 0, y: 0, width: 260, height: 600 };
    expect(panelPlace(tall, "list")).toMatchObject({ left: 10, width: 240 });
    expect(panelPlace(tall, "menu")).toEqual({ left: 30, top: 274, width: 200, maxHeight: 296 });
  });
});
