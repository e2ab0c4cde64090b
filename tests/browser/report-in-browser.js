#!/usr/bin/env node
// Opens the HTML reports of ai-host in a headless Chromium, from file:// as a person would, and
// checks what the drawn page shows: the cycle count, the players and flags on the pitch, the
// plan diff marks, that the arrow keys move between cycles, and the validation table. It keeps
// a screenshot of each page in OUT_DIR and prints how long a 10^4-cycle report takes to open
// and to jump to its last cycle (a figure, not a check).
//
// Usage: report-in-browser.js AI_HOST EXAMPLES_DIR OUT_DIR REPLACE_FIRST MALFORMED_EDIT_TEXT WATCHED_PAGE [GROWING_CYCLES]
// (REPLACE_FIRST, MALFORMED_EDIT_TEXT: the test plug-ins that replace the first skill and send a
// malformed edit text; WATCHED_PAGE: the program that writes a page from hand-filled cycle
// reports, with expectations met and missed; GROWING_CYCLES: how long the match whose plan
// grows by a skill a cycle is, 10^4 by default)
// The browser is $AI_BROWSER, or chromium-headless-shell or chromium on PATH; without one the
// run is skipped (exit status 77). It talks to the browser over --remote-debugging-pipe, so it
// needs no package and opens no port.
"use strict";

const { spawn, execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { pathToFileURL } = require("url");

const SKIPPED = 77;
const [aiHost, examples, outDir, replaceFirst, malformedEditText, watchedPage, growingArgument] = process.argv.slice(2);
const growingCycles = Number(growingArgument || 10000);
if (!watchedPage) {
  console.error("usage: report-in-browser.js AI_HOST EXAMPLES_DIR OUT_DIR REPLACE_FIRST MALFORMED_EDIT_TEXT WATCHED_PAGE");
  process.exit(2);
}

function findBrowser() {
  if (process.env.AI_BROWSER) return process.env.AI_BROWSER;
  for (const name of ["chromium-headless-shell", "chromium"]) {
    for (const dir of (process.env.PATH || "").split(path.delimiter)) {
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch (error) {
        // not in this folder
      }
    }
  }
  return null;
}

// ---- the DevTools protocol over a pipe: JSON messages, each ended by a NUL byte -------------
class Browser {
  constructor(executable, profile) {
    const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
      "--disable-background-networking", "--disable-component-update", "--disable-sync",
      "--remote-debugging-pipe", "--user-data-dir=" + profile, "about:blank"];
    // Chromium's sandbox refuses to start as root; anyone else keeps it.
    if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
    this.child = spawn(executable, args, { stdio: ["ignore", "ignore", "pipe", "pipe", "pipe"] });
    this.errors = "";
    this.child.stderr.on("data", (chunk) => { this.errors += chunk; });
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.buffer = Buffer.alloc(0);
    this.child.stdio[4].on("data", (chunk) => this.receive(chunk));
    this.child.on("exit", (code) => {
      for (const { reject, method } of this.pending.values()) {
        reject(new Error(method + ": the browser ended (status " + code + "): " + this.errors.slice(-2000)));
      }
      this.pending.clear();
    });
  }

  receive(chunk) {
    this.buffer = Buffer.concat([this.buffer, chunk]);
    for (let end; (end = this.buffer.indexOf(0)) >= 0;) {
      const message = JSON.parse(this.buffer.subarray(0, end).toString("utf8"));
      this.buffer = this.buffer.subarray(end + 1);
      if (message.id === undefined) {
        for (const listener of [...this.listeners]) listener(message);
        continue;
      }
      const waiting = this.pending.get(message.id);
      this.pending.delete(message.id);
      if (message.error) waiting.reject(new Error(waiting.method + ": " + message.error.message));
      else waiting.resolve(message.result);
    }
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    this.child.stdio[3].write(JSON.stringify(message) + "\0");
    return new Promise((resolve, reject) => this.pending.set(id, { resolve, reject, method }));
  }

  waitFor(method, sessionId, milliseconds) {
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error("no " + method + " in " + milliseconds + " ms")),
        milliseconds);
      const listener = (message) => {
        if (message.method !== method || message.sessionId !== sessionId) return;
        clearTimeout(timer);
        this.listeners.splice(this.listeners.indexOf(listener), 1);
        resolve(message.params);
      };
      this.listeners.push(listener);
    });
  }

  async close() {
    const ended = new Promise((resolve) => this.child.once("exit", resolve));
    this.send("Browser.close").catch(() => {});
    const timer = setTimeout(() => this.child.kill("SIGKILL"), 5000);
    await ended;
    clearTimeout(timer);
  }
}

const KEYS = { ArrowLeft: 37, ArrowRight: 39, Home: 36, End: 35 };

async function openPage(browser, file, width = 1400) {
  const { targetId } = await browser.send("Target.createTarget", { url: "about:blank" });
  const { sessionId } = await browser.send("Target.attachToTarget", { targetId, flatten: true });
  const send = (method, params) => browser.send(method, params, sessionId);
  const exceptions = [];
  browser.listeners.push((message) => {
    if (message.sessionId === sessionId && message.method === "Runtime.exceptionThrown") {
      exceptions.push(message.params.exceptionDetails.exception?.description ||
                      message.params.exceptionDetails.text);
    }
  });
  await send("Page.enable");
  await send("Runtime.enable");
  await send("Emulation.setDeviceMetricsOverride",
    { width, height: 1250, deviceScaleFactor: 1, mobile: false });
  const loaded = browser.waitFor("Page.loadEventFired", sessionId, 60000);
  const started = Date.now();
  await send("Page.navigate", { url: pathToFileURL(file).href });
  await loaded;
  const page = {
    openMilliseconds: Date.now() - started,
    exceptions,
    async evaluate(expression) {
      const reply = await send("Runtime.evaluate", { expression, returnByValue: true, awaitPromise: true });
      if (reply.exceptionDetails) throw new Error("in the page: " + reply.exceptionDetails.text);
      return reply.result.value;
    },
    // A key as the keyboard sends it, to the page's document.
    async press(key) {
      const event = { key, code: key, windowsVirtualKeyCode: KEYS[key], nativeVirtualKeyCode: KEYS[key] };
      await send("Input.dispatchKeyEvent", { type: "rawKeyDown", ...event });
      await send("Input.dispatchKeyEvent", { type: "keyUp", ...event });
    },
    async click(selector) {
      const box = await page.evaluate(`(() => { const e = document.querySelector(${JSON.stringify(selector)});
        e.scrollIntoView({ block: "center" }); const r = e.getBoundingClientRect();
        return { x: r.left + r.width / 2, y: r.top + r.height / 2 }; })()`);
      await page.clickAt(box.x, box.y);
    },
    async clickAt(x, y) {
      for (const type of ["mousePressed", "mouseReleased"]) {
        await send("Input.dispatchMouseEvent", { type, x, y, button: "left", clickCount: 1 });
      }
    },
    async screenshot(name) {
      const { data } = await send("Page.captureScreenshot", { format: "png" });
      const file = path.join(outDir, name);
      fs.writeFileSync(file, Buffer.from(data, "base64"));
      console.log("screenshot: " + file);
    },
    close: () => browser.send("Target.closeTarget", { targetId }),
  };
  return page;
}

// What a person sees of the shown cycle, read off the drawn page: positions are screen pixels.
const SHOWN = `(() => {
  const centre = (element) => {
    const r = element.querySelector("circle").getBoundingClientRect();
    return { x: (r.left + r.right) / 2, y: (r.top + r.bottom) / 2 };
  };
  const outline = document.querySelector("[data-outline]");
  const box = outline ? outline.getBoundingClientRect() : null;
  const section = document.querySelector("section[data-cycle]");
  return {
    cycle: section ? Number(section.dataset.cycle) : null,
    cycleCount: Number(document.querySelector("[data-cycle-count]").dataset.cycleCount),
    position: document.getElementById("position").textContent,
    outline: box && { left: box.left, top: box.top, right: box.right, bottom: box.bottom },
    players: [...document.querySelectorAll("[data-player-id]")].map((e) => ({
      id: e.dataset.playerId, team: e.dataset.team, label: e.querySelector("text").textContent,
      title: e.querySelector("title").textContent, ...centre(e) })),
    flags: [...document.querySelectorAll("[data-flag-id]")].map((e) => ({
      id: e.dataset.flagId, label: e.querySelector("text").textContent, ...centre(e) })),
    changes: [...document.querySelectorAll("[data-change]")].map((e) => ({
      plan: e.closest("[data-plan]").dataset.plan, index: Number(e.dataset.skillIndex),
      change: e.dataset.change, skill: e.querySelector(".skill").textContent })),
    skills: [...document.querySelectorAll("[data-plan] [data-skill-index]")].length,
    unwritten: [...document.querySelectorAll("[data-unwritten]")].map((e) => e.dataset.unwritten),
    edits: [...document.querySelectorAll("[data-applied]")].map((e) => e.dataset.applied),
    calls: document.querySelectorAll("ol.timeline li").length,
    worldFrom: document.querySelector("[data-world-from]")?.dataset.worldFrom ?? null,
    marks: [...document.querySelectorAll("[data-mark]")].map((e) => e.dataset.mark + " " + e.dataset.cycleIndex),
    playing: document.querySelector('[data-nav="play"]').dataset.playing,
  };
})()`;

// ---- the checks -----------------------------------------------------------------------------
let passed = 0;
let failed = 0;
function check(holds, what, shown) {
  if (holds) {
    passed++;
    console.log("ok: " + what);
  } else {
    failed++;
    console.log("FAIL: " + what + (shown === undefined ? "" : "; the page shows " + JSON.stringify(shown)));
  }
}

function inside(point, box, slack = 1.5) {
  return point.x >= box.left - slack && point.x <= box.right + slack &&
         point.y >= box.top - slack && point.y <= box.bottom + slack;
}

function near(point, x, y, slack = 2) {
  return Math.abs(point.x - x) <= slack && Math.abs(point.y - y) <= slack;
}

function report(name, args) {
  const file = path.join(outDir, name + ".html");
  execFileSync(aiHost, [...args, "--report", file], { stdio: ["ignore", "ignore", "inherit"] });
  return file;
}

async function worldExample(browser) {
  const page = await openPage(browser, report("world", ["run", path.join(examples, "world.toml")]));
  const shown = await page.evaluate(SHOWN);
  check(shown.cycleCount === 1 && shown.cycle === 1 && shown.position === "cycle 1 of 1",
    "world: one cycle, shown", [shown.cycleCount, shown.cycle, shown.position]);
  const team = shown.players.filter((p) => p.team === "team");
  const opponents = shown.players.filter((p) => p.team === "opponents");
  check(shown.players.length === 22 && team.length === 11 && opponents.length === 11,
    "world: 22 player markers, 11 of each team", shown.players.length);
  check(shown.flags.length === 8, "world: 8 flag markers", shown.flags.length);
  const outside = [...shown.players, ...shown.flags].filter((m) => !inside(m, shown.outline));
  check(outside.length === 0, "world: every marker stands inside the pitch", outside);
  check(shown.players.every((p) => p.label === p.id) && shown.flags.every((f) => f.label === f.id),
    "world: each marker is labelled with its id");
  // The corner flags mark the pitch's corners, with y up: flag 2 at (-52.5, 34) is top left.
  const corner = (id) => shown.flags.find((f) => f.id === id);
  const o = shown.outline;
  check(near(corner("2"), o.left, o.top) && near(corner("4"), o.right, o.top) &&
        near(corner("1"), o.left, o.bottom) && near(corner("3"), o.right, o.bottom),
    "world: the corner flags stand at the pitch's corners", [o, shown.flags.slice(0, 4)]);
  const keeper = team.find((p) => p.id === "1");
  check(keeper.x < (o.left + o.right) / 2 && near(keeper, keeper.x, (o.top + o.bottom) / 2),
    "world: team player 1 stands in the left half on the middle line", keeper);
  const ten = opponents.find((p) => p.id === "10");
  check(/value: 0\.7/.test(ten.title) && /vector_b: unwritten/.test(ten.title),
    "world: hovering shows the value and what is unwritten", ten.title);
  check(shown.unwritten.join() === "status", "world: the unwritten status is marked", shown.unwritten);
  check(page.exceptions.length === 0, "world: no script error", page.exceptions);
  await page.screenshot("world.png");
  await page.close();
}

async function kickoffExample(browser) {
  const page = await openPage(browser, report("kickoff", ["run", path.join(examples, "kickoff.toml")]));
  let shown = await page.evaluate(SHOWN);
  check(shown.cycleCount === 5 && shown.cycle === 1, "kickoff: 5 cycles, the first shown",
    [shown.cycleCount, shown.cycle]);
  check(JSON.stringify(shown.changes) === JSON.stringify(
    [{ plan: "after", index: 2, change: "added", skill: 'LSTest("start", "1000")' }]),
  "kickoff: cycle 1 marks the skill lstest-once adds", shown.changes);
  check(shown.players.length === 3 && shown.flags.length === 2, "kickoff: cycle 1 has 3 players and 2 flags",
    [shown.players.length, shown.flags.length]);
  await page.screenshot("kickoff.png");

  const moves = [["ArrowRight", 2], ["ArrowRight", 3], ["ArrowLeft", 2], ["End", 5], ["ArrowRight", 5],
    ["Home", 1], ["ArrowLeft", 1]];
  const seen = [];
  for (const [key] of moves) {
    await page.press(key);
    seen.push((await page.evaluate(SHOWN)).cycle);
  }
  check(JSON.stringify(seen) === JSON.stringify(moves.map(([, cycle]) => cycle)),
    "kickoff: the arrow, Home and End keys change the cycle shown", seen);
  await page.click('[data-nav="next"]');
  shown = await page.evaluate(SHOWN);
  check(shown.cycle === 2 && shown.position === "cycle 2 of 5", "kickoff: the next button shows cycle 2",
    shown.position);
  // Cycle 2 sends no world refresh: the plug-in still holds cycle 1's world, and the pitch says so.
  check(shown.changes.length === 0 && shown.players.length === 3 && shown.flags.length === 2 &&
        shown.worldFrom === "1" && shown.unwritten.length === 0,
  "kickoff: cycle 2 changes nothing and shows the world of cycle 1, marked as held", shown);
  const empty = await page.evaluate(`document.querySelector("[data-empty-edit]")?.textContent`);
  check(empty === "empty: no change", "kickoff: an empty edit text reads 'empty: no change'", empty);
  const legend = await page.evaluate(`[...document.querySelectorAll('[data-legend="diff"] [data-key]')]
    .map((e) => e.textContent.split(" ")[0] + " " + e.dataset.key).join()`);
  check(legend === "+ added,\u2212 removed,~ replaced", "kickoff: the plan has a legend of its diff marks", legend);
  await page.press("End");
  shown = await page.evaluate(SHOWN);
  check(shown.unwritten.includes("status"), "kickoff: cycle 5 marks the unwritten status", shown.unwritten);
  // Cycle 4 restarted the plug-in after the last refresh (cycle 3): it holds no world.
  check(shown.worldFrom === "none" && shown.players.length === 0,
    "kickoff: after a restart without a refresh the pitch says there is no world", shown.worldFrom);
  check(shown.marks.join() === "changed 0", "kickoff: the timeline marks the one cycle that changed the plan",
    shown.marks);
  await page.click('[data-mark="changed"]');
  shown = await page.evaluate(SHOWN);
  check(shown.cycle === 1, "kickoff: clicking the timeline's mark shows its cycle", shown.cycle);
  // A click on the timeline away from a mark shows the cycle under it: the fourth fifth is cycle 4.
  const box = await page.evaluate(`(() => { const r = document.getElementById("match-timeline")
    .getBoundingClientRect(); return { x: r.left + r.width * 0.7, y: r.top + r.height / 2 }; })()`);
  await page.clickAt(box.x, box.y);
  shown = await page.evaluate(SHOWN);
  check(shown.cycle === 4, "kickoff: clicking the timeline shows the cycle at that place", shown.cycle);
  await playback(page);
  check(page.exceptions.length === 0, "kickoff: no script error", page.exceptions);
  await page.close();
}

// Play from cycle 1 at 50 cycles a second: it reaches the last cycle and stops there; at 1 cycle
// a second, pause holds the cycle shown.
async function playback(page) {
  await page.press("Home");
  await page.evaluate(`(() => { const s = document.getElementById("speed"); s.value = "50";
    s.dispatchEvent(new Event("change")); })()`);
  await page.click('[data-nav="play"]');
  const playing = (await page.evaluate(SHOWN)).playing;
  await new Promise((resolve) => setTimeout(resolve, 600));
  let shown = await page.evaluate(SHOWN);
  check(playing === "true" && shown.cycle === 5 && shown.playing === "false",
    "kickoff: play runs to the last cycle and stops", [playing, shown.cycle, shown.playing]);
  await page.evaluate(`(() => { const s = document.getElementById("speed"); s.value = "1";
    s.dispatchEvent(new Event("change")); })()`);
  await page.click('[data-nav="play"]');  // from the last cycle, play starts again at the first
  await page.click('[data-nav="play"]');
  const paused = (await page.evaluate(SHOWN));
  await new Promise((resolve) => setTimeout(resolve, 1300));
  shown = await page.evaluate(SHOWN);
  check(paused.cycle === 1 && paused.playing === "false" && shown.cycle === 1,
    "kickoff: pause holds the cycle shown", [paused.cycle, paused.playing, shown.cycle]);
}

async function replacedAndRejected(browser) {
  const kickoff = path.join(examples, "kickoff.toml");
  let page = await openPage(browser, report("kickoff-replace-first", ["run", kickoff, "--plugin", replaceFirst]));
  const shown = await page.evaluate(SHOWN);
  const marks = shown.changes.map((c) => c.plan + " " + c.index + " " + c.change).sort();
  check(JSON.stringify(marks) === JSON.stringify(["after 0 replaced", "before 0 replaced"]),
    "replace-first: cycle 1 marks the first skill replaced, before and after", shown.changes);
  await page.screenshot("kickoff-replace-first.png");
  await page.close();

  const scenario = path.join(outDir, "rejected.toml");
  fs.writeFileSync(scenario, "plan = 'Kick(\"0\")'\n[[cycle]]\nsend = [\"plan\"]\n[[cycle]]\nsend = [\"plan\"]\n");
  page = await openPage(browser, report("rejected", ["run", scenario, "--plugin", malformedEditText]));
  const first = await page.evaluate(SHOWN);
  const caret = await page.evaluate(`document.querySelector(".caret")?.title`);
  check(first.edits.join() === "false" && first.changes.length === 0 && caret === "offset 19",
    "a rejected edit text is marked at its offset and leaves the plan unchanged", [first.edits, caret]);
  const rejected = await page.evaluate(`document.querySelector('[data-applied="false"]').textContent`);
  check(rejected.split("command 1").length === 2 && rejected.split("unchanged").length === 2,
    "a rejected edit text's reason is said once", rejected);
  check(first.marks.join() === "rejected 0",
    "the timeline marks the rejected edit text's cycle", first.marks);
  await page.screenshot("rejected.png");
  await page.close();
}

async function validationTable(browser) {
  const file = path.join(outDir, "validate.html");
  try {
    execFileSync(aiHost, ["validate", "lstest-once",
      "--seed", "7", "--report", file], { stdio: ["ignore", "ignore", "inherit"] });
  } catch (error) {
    // FAILURE exits 1; the table is checked below either way.
  }
  const page = await openPage(browser, file);
  const table = await page.evaluate(`[...document.querySelectorAll("tr[data-check]")].map((row) =>
    [...row.cells].map((cell) => cell.textContent))`);
  check(table.length > 0 && table.every((cells) => cells.length === 5),
    "validate: one row of five columns per check", table.length);
  check(table.every((cells) => cells[4].startsWith("ai-host validate ") && cells[4].includes("--include")),
    "validate: each row has the command that runs it again", table.map((cells) => cells[4]));
  await page.screenshot("validate.png");
  await page.close();
}

// 10^4 cycles with full teams: how long the page takes to open and to draw another cycle.
async function longMatch(browser) {
  const lines = ["plugin = 'lstest-once'", "plan = 'Kick(\"1\")'"];
  for (let cycle = 0; cycle < 10000; cycle++) {
    lines.push("[[cycle]]", "send = ['plan', 'world']", "status = " + (cycle % 4));
    for (const [list, side] of [["team", -1], ["opponents", 1]]) {
      const players = [];
      for (let id = 1; id <= 11; id++) {
        const x = side * (5 + 4 * id) + Math.sin(cycle / 50 + id) * 3;
        players.push("{ id = " + id + ", value = 0.5, vector_a = { x = " + x.toFixed(2) + ", y = " +
                     (id * 5 - 30) + ".0, z = 0.0, tag = 1 } }");
      }
      lines.push(list + " = [" + players.join(", ") + "]");
    }
  }
  const scenario = path.join(outDir, "long.toml");
  fs.writeFileSync(scenario, lines.join("\n") + "\n");
  const started = Date.now();
  const file = report("long", ["run", scenario]);
  const writeMilliseconds = Date.now() - started;
  const page = await openPage(browser, file);
  const drawMilliseconds = await page.evaluate(`(() => { const t = performance.now();
    document.dispatchEvent(new KeyboardEvent("keydown", { key: "End" }));
    return performance.now() - t; })()`);
  await page.press("ArrowLeft");
  const shown = await page.evaluate(SHOWN);
  check(shown.cycleCount === 10000 && shown.cycle === 9999 && shown.players.length === 22,
    "long match: 10^4 cycles, End and the left arrow reach cycle 9999", [shown.cycleCount, shown.cycle]);
  console.log("figure: a 10^4-cycle report of " + (fs.statSync(file).size / 1e6).toFixed(1) +
    " MB: written by ai-host in " + writeMilliseconds + " ms, opened in " + page.openMilliseconds +
    " ms, a cycle drawn in " + drawMilliseconds.toFixed(1) + " ms");
  await page.close();
}

// Cycle reports filled by hand: expectations met and missed, a rejected edit text, and texts of
// UTF-8 with a byte that is not UTF-8.
async function watchedMatch(browser) {
  const file = path.join(outDir, "watched.html");
  execFileSync(watchedPage, [file], { stdio: ["ignore", "ignore", "inherit"] });
  const page = await openPage(browser, file);
  let shown = await page.evaluate(SHOWN);
  check(JSON.stringify(shown.marks.sort()) === JSON.stringify(["changed 0", "changed 2", "log 0", "missed 1", "rejected 1"]),
    "watched: the timeline marks the plan changes (an edit, a replacement), the log line, the rejected edit and the missed expectation",
    shown.marks);
  const outcomes = `[...document.querySelectorAll("[data-expectation]")].map((e) =>
    ({ key: e.dataset.expectation, met: e.dataset.met, text: e.textContent }))`;
  let listed = await page.evaluate(outcomes);
  check(listed.length === 1 && listed[0].key === "expect_edit_text" && listed[0].met === "true" &&
        listed[0].text.includes("(line 6)"),
    "watched: cycle 1 shows its expectation as met, with its line", listed);
  const log = await page.evaluate(`(() => { const li = [...document.querySelectorAll("ul.mono li")][0];
    return { text: li.textContent, bytes: [...li.querySelectorAll(".byte")].map((e) => e.textContent) }; })()`);
  check(log.text === "gr\u00fc\u00dfe \\xff end" && log.bytes.join() === "\\xff",
    "watched: a log line shows its UTF-8 as text and a stray byte as a marked \\xff", log);
  const skill = await page.evaluate(`document.querySelector('[data-plan="after"] [data-change="added"] .skill').textContent`);
  check(skill === 'Turn("\u00fc")', "watched: a skill's UTF-8 parameter is shown as text", skill);
  await page.click('[data-mark="missed"]');
  shown = await page.evaluate(SHOWN);
  listed = await page.evaluate(outcomes);
  check(shown.cycle === 2 && listed.length === 1 && listed[0].met === "false" &&
        listed[0].text.includes("expected: no edit text") && listed[0].text.includes("actual: delete 7"),
    "watched: the missed expectation's mark leads to its cycle, which shows what was expected and what came",
    [shown.cycle, listed]);
  await page.press("ArrowRight");
  const world = (await page.evaluate(SHOWN));
  check(world.worldFrom === "1" && world.players.length === 1,
    "watched: cycle 3 shows the world of cycle 1, its last refresh", world.worldFrom);
  // The plans on both sides of the replacement, going forward and back.
  const plans = `[...document.querySelectorAll("[data-plan]")].map((list) =>
    [...list.querySelectorAll(".skill")].map((e) => e.textContent).join(", "))`;
  const replaced = await page.evaluate(plans);
  await page.press("ArrowLeft");
  const before = await page.evaluate(plans);
  check(replaced.join(" | ") === 'GoToPoint("0", "0") | GoToPoint("0", "0")' &&
        before.join(" | ") === 'Kick("1"), Turn("\u00fc") | Kick("1"), Turn("\u00fc")',
    "watched: the plans are rebuilt on both sides of the scenario's replacement", [replaced, before]);
  check(page.exceptions.length === 0, "watched: no script error", page.exceptions);
  await page.screenshot("watched.png");
  await page.close();
}

// At 800 px wide the page still fits: nothing runs off to the side, and the pitch, the plans
// and the timeline keep a usable width.
async function narrowWindow(browser) {
  const page = await openPage(browser, path.join(outDir, "kickoff.html"), 800);
  const fit = await page.evaluate(`(() => {
    const width = (selector) => document.querySelector(selector).getBoundingClientRect().width;
    return { scroll: document.documentElement.scrollWidth, pitch: width("svg.pitch"),
             plans: width(".plans"), timeline: width("#match-timeline") }; })()`);
  check(fit.scroll <= 800 && fit.pitch >= 600 && fit.plans >= 600 && fit.timeline >= 600,
    "800 px: the page fits the window and its parts keep their width", fit);
  await page.screenshot("kickoff-800.png");
  await page.close();
}

// 10^4 cycles whose plan grows by a skill a cycle: the page holds each cycle's change and
// rebuilds the plans; it must agree with ai-host's own plan, here the JSON trace's whole plan
// after the middle cycle (--whole-plan-every) and at the end.
async function growingMatch(browser) {
  const cycles = growingCycles, middle = Math.floor(growingCycles / 2);
  const lines = ["plugin = 'lstest-on-status'", "plan = 'Kick(\"1\")'"];
  for (let cycle = 1; cycle <= cycles; cycle++) {
    lines.push("[[cycle]]", cycle % 1000 === 1 ? "send = ['plan', 'world']" : "send = ['plan']", "status = 3");
  }
  const scenario = path.join(outDir, "growing.toml");
  fs.writeFileSync(scenario, lines.join("\n") + "\n");
  const file = path.join(outDir, "growing.html");
  const started = Date.now();
  const trace = execFileSync(aiHost, ["run", scenario, "--trace", "json", "--whole-plan-every", String(middle),
    "--report", file], { stdio: ["ignore", "pipe", "ignore"], maxBuffer: 1 << 30 }).toString("utf8");
  const writeMilliseconds = Date.now() - started;
  const plans = {};
  for (const line of trace.split("\n")) {
    if (!line.includes('"host_plan":')) continue;
    const event = JSON.parse(line);
    if (event.event === "cycle_end") plans[event.cycle] = event.host_plan;
    if (event.event === "summary") plans.end = event.host_plan;
  }
  const page = await openPage(browser, file);
  const planText = `(() => { const d = document.querySelector("[data-plan-text]"); d.open = true;
    d.dispatchEvent(new Event("toggle")); return d.querySelector("code").textContent; })()`;
  const move = async (key) => {
    const t = Date.now();
    await page.press(key);
    const shown = await page.evaluate(SHOWN);
    return { shown, milliseconds: Date.now() - t };
  };
  const toLast = await move("End");
  await page.screenshot("growing.png");
  const lastPlan = await page.evaluate(planText);
  const toFirst = await move("Home");
  const jumped = await page.evaluate(`(() => { const input = document.querySelector('input[type="number"]');
    input.value = "${middle}"; input.dispatchEvent(new Event("change"));
    return document.querySelector("[data-cycle]").dataset.cycle; })()`);
  const middlePlan = await page.evaluate(planText);
  const mismatch = await page.evaluate(`document.querySelectorAll("[data-plan-mismatch]").length`);
  check(toLast.shown.cycle === cycles && toFirst.shown.cycle === 1 && jumped === String(middle),
    "growing match: End, Home and the cycle box reach the last cycle, the first and the middle one",
    [toLast.shown.cycle, toFirst.shown.cycle, jumped]);
  check(plans[middle] !== undefined && middlePlan === plans[middle] && lastPlan === plans.end && mismatch === 0,
    "growing match: the page's rebuilt plans of the middle and the last cycle are ai-host's own",
    [middlePlan.length, (plans[middle] || "").length, lastPlan.length, (plans.end || "").length]);
  check(toLast.shown.changes.length === 1 && toLast.shown.skills < 30,
    "growing match: the last cycle shows its one change with the kept skills folded", toLast.shown.skills);
  check(page.exceptions.length === 0, "growing match: no script error", page.exceptions);
  console.log("figure: a " + cycles + "-cycle growing match (" + plans.end.split("), ").length + " skills at the end): page of " +
    (fs.statSync(file).size / 1e6).toFixed(1) + " MB, written by ai-host in " + writeMilliseconds +
    " ms (with its JSON trace), opened in " + page.openMilliseconds + " ms, first to last cycle in " +
    toLast.milliseconds + " ms, last to first in " + toFirst.milliseconds + " ms");
  await page.close();
}

async function main() {
  const executable = findBrowser();
  if (!executable) {
    console.log("SKIPPED: no headless Chromium; install Debian's chromium-headless-shell " +
                "(apt-get install chromium-headless-shell) or chromium, or set AI_BROWSER");
    return SKIPPED;
  }
  fs.mkdirSync(outDir, { recursive: true });
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "ai-report-browser-"));
  const browser = new Browser(executable, profile);
  try {
    await browser.send("Browser.getVersion");
    for (const part of [worldExample, kickoffExample, replacedAndRejected, watchedMatch, narrowWindow,
      validationTable, longMatch, growingMatch]) {
      await part(browser);
    }
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  console.log(passed + " passed, " + failed + " failed");
  return failed === 0 ? 0 : 1;
}

main().then((status) => process.exit(status), (error) => {
  console.error("report-in-browser: " + (error.stack || error));
  process.exit(1);
});
