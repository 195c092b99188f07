// Reads the result type of every command in `commands.ts` with the TypeScript compiler and
// describes it as a `Shape`. Runs under node only: in the page tests' global set-up and in the
// end-to-end check of the real host, never in a page.
import { fileURLToPath } from "node:url";
import ts from "typescript";
import type { Field, Shape, Shapes } from "./shapes.ts";

export const COMMANDS_FILE = fileURLToPath(new URL("./commands.ts", import.meta.url));

const OPTIONS: ts.CompilerOptions = {
  strict: true,
  noEmit: true,
  skipLibCheck: true,
  target: ts.ScriptTarget.ES2022,
  module: ts.ModuleKind.ESNext,
  moduleResolution: ts.ModuleResolutionKind.Bundler,
  allowImportingTsExtensions: true,
  lib: ["lib.es2022.d.ts", "lib.dom.d.ts"],
};

class Reader {
  readonly named: Record<string, Shape> = {};
  private readonly names = new Map<ts.Type, string>();

  constructor(private readonly checker: ts.TypeChecker) {}

  shape(type: ts.Type): Shape {
    const f = type.flags;
    if (f & (ts.TypeFlags.Any | ts.TypeFlags.Unknown)) return { kind: "unknown" };
    if (f & ts.TypeFlags.Boolean) return { kind: "boolean" };
    if (f & ts.TypeFlags.BooleanLiteral) {
      return { kind: "literal", value: this.checker.typeToString(type) === "true" };
    }
    if (type.isStringLiteral() || type.isNumberLiteral()) {
      return { kind: "literal", value: type.value };
    }
    if (f & (ts.TypeFlags.String | ts.TypeFlags.TemplateLiteral)) return { kind: "string" };
    if (f & ts.TypeFlags.Number) return { kind: "number" };
    if (f & ts.TypeFlags.Null) return { kind: "null" };
    if (f & ts.TypeFlags.Never) return { kind: "union", of: [] };
    if (type.isUnion()) {
      const kept = type.types.filter((member) => !(member.flags & ts.TypeFlags.Undefined));
      return kept.length === 1 ? this.shape(kept[0]!) : this.union(kept);
    }
    if (type.getSymbol()?.name === "ArrayBuffer") return { kind: "bytes" };
    if (this.checker.isTupleType(type)) {
      const items = this.checker.getTypeArguments(type as ts.TypeReference);
      return { kind: "tuple", items: items.map((item) => this.shape(item)) };
    }
    if (this.checker.isArrayType(type)) {
      const [of] = this.checker.getTypeArguments(type as ts.TypeReference);
      return { kind: "array", of: this.shape(of!) };
    }
    if (f & (ts.TypeFlags.Object | ts.TypeFlags.Intersection)) return this.record(type);
    throw new Error(`no shape for ${this.checker.typeToString(type)}`);
  }

  private union(members: ts.Type[]): Shape {
    // `boolean` arrives as its two literals.
    const literals = members.filter((m) => m.flags & ts.TypeFlags.BooleanLiteral);
    const rest = members.filter((m) => !(m.flags & ts.TypeFlags.BooleanLiteral));
    const of = rest.map((member) => this.shape(member));
    if (literals.length === 2) of.unshift({ kind: "boolean" });
    else of.push(...literals.map((member) => this.shape(member)));
    return { kind: "union", of };
  }

  // Records are named on first sight, so that a record that holds itself ends.
  private record(type: ts.Type): Shape {
    const known = this.names.get(type);
    if (known) return { kind: "ref", name: known };
    const name = `${this.checker.typeToString(type).slice(0, 40)}#${this.names.size}`;
    this.names.set(type, name);
    const fields: Record<string, Field> = {};
    for (const property of this.checker.getPropertiesOfType(type)) {
      const optional = (property.flags & ts.SymbolFlags.Optional) !== 0;
      const shape = this.shape(this.checker.getTypeOfSymbol(property));
      fields[property.name] = { shape, optional };
    }
    const index = this.checker.getIndexInfoOfType(type, ts.IndexKind.String);
    this.named[name] = { kind: "object", fields, rest: index ? this.shape(index.type) : null };
    return { kind: "ref", name };
  }
}

export function readShapes(file = COMMANDS_FILE): Shapes {
  const program = ts.createProgram([file], OPTIONS);
  // A type that fails to resolve reads as any, which would let every answer through.
  const [problem] = ts.getPreEmitDiagnostics(program);
  if (problem) throw new Error(ts.flattenDiagnosticMessageText(problem.messageText, " "));
  const checker = program.getTypeChecker();
  const module = checker.getSymbolAtLocation(program.getSourceFile(file)!)!;
  const commands = checker.getExportsOfModule(module).find((s) => s.name === "Commands");
  if (!commands) throw new Error(`${file} declares no Commands`);
  const reader = new Reader(checker);
  const results: Record<string, Shape> = {};
  for (const command of checker.getPropertiesOfType(checker.getDeclaredTypeOfSymbol(commands))) {
    const entry = checker.getTypeOfSymbol(command);
    const result = checker.getPropertyOfType(entry, "result");
    if (!result) throw new Error(`${command.name} declares no result`);
    results[command.name] = reader.shape(checker.getTypeOfSymbol(result));
  }
  return { results, named: reader.named };
}
