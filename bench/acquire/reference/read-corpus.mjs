// Reads every page of the corpus the way read-it-later servers do: jsdom builds the document and
// the readability script extracts the article. Prints one JSON line: the time of the whole pass
// (module loading excluded) and each page's title. An optional third argument "i/n" reads only every
// n-th page from the i-th on, so that n processes share the corpus.
import { readFileSync, readdirSync, existsSync } from "node:fs";
import { join } from "node:path";
import { JSDOM } from "jsdom";
import { Readability } from "@mozilla/readability";

const corpus = process.argv[2];
const [part, parts] = (process.argv[3] ?? "0/1").split("/").map(Number);
const names = readdirSync(corpus)
  .filter((name) => existsSync(join(corpus, name, "source.html")))
  .sort()
  .filter((_, index) => index % parts === part);

const pages = [];
const started = process.hrtime.bigint();
for (const name of names) {
  const html = readFileSync(join(corpus, name, "source.html"), "utf8");
  const dom = new JSDOM(html, { url: `http://127.0.0.1/${name}/source.html` });
  const article = new Readability(dom.window.document).parse();
  pages.push({ name, title: article ? article.title : null });
  dom.window.close();
}
const totalMs = Number(process.hrtime.bigint() - started) / 1e6;
process.stdout.write(JSON.stringify({ totalMs, pages }) + "\n");
