// The page tests' global set-up: the declared results, read once for every test file, so that
// the fake host can check each answer it gives (see `test-host.ts`).
import type { TestProject } from "vitest/node";
import type { Shapes } from "./shapes";
import { readShapes } from "./shapes-read";

declare module "vitest" {
  export interface ProvidedContext {
    resultShapes: Shapes;
  }
}

export default function setup(project: TestProject): void {
  project.provide("resultShapes", readShapes());
}
