// A private update feed on loopback: a certificate authority and a server certificate made
// with openssl, a minisign key, packages made with tar from a bundle folder, and an HTTPS
// server whose routes, certificate and pacing a test can change between requests.
import { cpSync, mkdirSync, readdirSync, readFileSync, statSync, writeFileSync } from "node:fs";
import { createServer, type Server } from "node:https";
import type { AddressInfo } from "node:net";
import { join } from "node:path";
import { check } from "./exec.ts";

export const FEED_PATH = "/updates/darwin-aarch64/stable.json";
export const BUNDLE_NAMES = ["pellora", "pellora-cli", "skills"];

export interface Authority {
  caFile: string;
  key: string;
  cert: string;
}

// A certificate authority and a server certificate for 127.0.0.1 signed by it.
export async function makeAuthority(dir: string, name: string): Promise<Authority> {
  mkdirSync(dir, { recursive: true });
  const at = (file: string) => join(dir, file);
  const ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"];
  await check("openssl", [
    "req",
    "-x509",
    ...ec,
    "-keyout",
    at("ca.key"),
    "-out",
    at("ca.pem"),
    "-days",
    "2",
    "-subj",
    `/CN=${name} test authority`,
  ]);
  await check("openssl", [
    "req",
    ...ec,
    "-keyout",
    at("server.key"),
    "-out",
    at("server.csr"),
    "-subj",
    "/CN=127.0.0.1",
  ]);
  writeFileSync(at("san.ext"), "subjectAltName=IP:127.0.0.1\n");
  await check("openssl", [
    "x509",
    "-req",
    "-in",
    at("server.csr"),
    "-CA",
    at("ca.pem"),
    "-CAkey",
    at("ca.key"),
    "-CAcreateserial",
    "-days",
    "2",
    "-extfile",
    at("san.ext"),
    "-out",
    at("server.pem"),
  ]);
  return {
    caFile: at("ca.pem"),
    key: readFileSync(at("server.key"), "utf8"),
    cert: readFileSync(at("server.pem"), "utf8"),
  };
}

export class SigningKey {
  private constructor(readonly dir: string) {}

  static async make(dir: string): Promise<SigningKey> {
    mkdirSync(dir, { recursive: true });
    await check("minisign", ["-G", "-W", "-p", join(dir, "key.pub"), "-s", join(dir, "key.sec")]);
    return new SigningKey(dir);
  }

  // The key's base64 line, as the build setting takes it.
  publicKey(): string {
    return readFileSync(join(this.dir, "key.pub"), "utf8").trim().split("\n").pop()!;
  }

  async sign(file: string, comment: string): Promise<string> {
    await check(
      "minisign",
      ["-S", "-s", join(this.dir, "key.sec"), "-m", file, "-t", comment],
      PACK_DEADLINE,
    );
    return readFileSync(`${file}.minisig`, "utf8");
  }
}

// A bundle folder holding only the program's own files, copied from the built one.
export function copyBundle(from: string, to: string): void {
  mkdirSync(to, { recursive: true });
  for (const name of BUNDLE_NAMES) cpSync(join(from, name), join(to, name), { recursive: true });
}

// Packing the whole program takes a while on a loaded machine: the default helper deadline
// would kill it half-way.
export const PACK_DEADLINE = { timeoutMs: 180_000 };

// The tar.gz of a folder's contents, as `make package` writes it.
export async function pack(folder: string, out: string, extra: string[] = []): Promise<Buffer> {
  await check("tar", ["-czf", out, ...extra, "-C", folder, "."], PACK_DEADLINE);
  return readFileSync(out);
}

// Every file below `root` with its bytes, for comparing a folder before and after.
export function snapshot(root: string): Map<string, string> {
  const out = new Map<string, string>();
  const walk = (dir: string, prefix: string) => {
    for (const name of readdirSync(dir).sort()) {
      const path = join(dir, name);
      const rel = prefix ? `${prefix}/${name}` : name;
      if (statSync(path).isDirectory()) walk(path, rel);
      else out.set(rel, readFileSync(path).toString("base64"));
    }
  };
  walk(root, "");
  return out;
}

export interface Route {
  body: Buffer | string;
  // Sends the body in this many pieces, one every `paceMs`, so that progress shows.
  pieces?: number;
  paceMs?: number;
}

export class FeedServer {
  readonly routes = new Map<string, Route>();
  private constructor(
    private readonly server: Server,
    readonly port: number,
  ) {}

  static async start(authority: Authority): Promise<FeedServer> {
    let self: FeedServer | undefined;
    const server = createServer({ key: authority.key, cert: authority.cert }, (req, res) => {
      const route = self?.routes.get(req.url ?? "");
      if (!route) {
        res.writeHead(404).end();
        return;
      }
      const body = Buffer.from(route.body);
      res.writeHead(200, { "Content-Length": body.length });
      const pieces = route.pieces ?? 1;
      const size = Math.ceil(body.length / pieces);
      let at = 0;
      const next = () => {
        // A client that went away ends the pacing too, or its timers would keep the run alive.
        if (res.destroyed) return;
        res.write(body.subarray(at, at + size));
        at += size;
        if (at >= body.length) res.end();
        else setTimeout(next, route.paceMs ?? 0);
      };
      next();
    });
    await new Promise<void>((done) => server.listen(0, "127.0.0.1", done));
    self = new FeedServer(server, (server.address() as AddressInfo).port);
    return self;
  }

  get host(): string {
    return `127.0.0.1:${this.port}`;
  }

  // Presents another certificate from the next connection on.
  present(authority: Authority): void {
    this.server.setSecureContext({ key: authority.key, cert: authority.cert });
  }

  offer(release: { version: string; url: string; signature: string; size: number }): void {
    this.routes.set(FEED_PATH, { body: JSON.stringify({ notes: "Test release", ...release }) });
  }

  stop(): Promise<void> {
    this.server.closeAllConnections();
    return new Promise((done) => this.server.close(() => done()));
  }
}
