#!/usr/bin/env python3
"""Draws a run recorded by timeline_record as an SVG timeline, after checking that it is whole.

usage: timeline_svg.py RUN.json OUT.svg

One lane per worker and one for the UI thread. The waits for a lock or for the UI thread last
microseconds while a task lasts hundreds of milliseconds, so they are drawn as ticks of a fixed
width, measured in the legend, and one hand-out and one result are enlarged below.
"""

import json
import statistics
import sys
from dataclasses import dataclass, field
from xml.sax.saxutils import escape


class BadRecording(Exception):
    pass


@dataclass
class Call:
    """A synchronous call onto the UI thread, as its worker saw it and as the UI thread ran it."""
    pushed: float
    resumed: float = None
    run_start: float = None
    run_end: float = None


@dataclass
class Task:
    ask: float
    lock_got: float  # the read call is pushed under the grid lock
    read: Call
    row: int = 0
    num: int = 0
    handed: float = None
    count_start: float = None
    count_end: float = None
    result: float = None
    result_calls: list = field(default_factory=list)  # the first is pushed under the progress lock
    reported: float = None


@dataclass
class Lane:
    tasks: list = field(default_factory=list)
    refusals: list = field(default_factory=list)
    pauses: list = field(default_factory=list)  # (from a report, to the next ask)


def load(path):
    with open(path, encoding="utf-8") as f:
        run = json.load(f)
    workers = run["workers"]
    by_lane = [[] for _ in range(workers + 1)]
    for event in run["events"]:
        event["ms"] = event["us"] / 1000
        by_lane[event["lane"]].append(event)
    for lane, events in enumerate(by_lane):
        times = [e["us"] for e in events]
        if times != sorted(times):
            raise BadRecording(f"lane {lane}: times go backwards")
    lanes = [parse_worker(i, events) for i, events in enumerate(by_lane[:workers])]
    ui = parse_ui(by_lane[workers])
    attach_runs(by_lane[workers], lanes)
    check_rows(run["numbers"], lanes)
    return run, lanes, ui


def parse_worker(index, events):
    """Follows one worker's steps: ask, then a hand-out or a refusal; after a hand-out the count,
    the result and its calls, the report; the pass pause up to the next ask."""
    lane = Lane()
    task = None
    last_report = None
    expect = {"ask"}
    for e in events:
        step, t = e["step"], e["ms"]
        if step not in expect:
            raise BadRecording(f"worker {index}: {step} at {t:.3f} ms, expected one of {expect}")
        if step == "ask":
            if last_report is not None:
                lane.pauses.append((last_report, t))
            task = Task(ask=t, lock_got=None, read=None)
            expect = {"sync_pushed", "refused"}
        elif step == "refused":
            lane.refusals.append(t)
            expect = {"ask"}
        elif step == "sync_pushed":
            call = Call(pushed=t)
            if task.result is None:
                task.lock_got, task.read = t, call
            else:
                task.result_calls.append(call)
            expect = {"sync_resumed"}
        elif step == "sync_resumed":
            (task.read if task.result is None else task.result_calls[-1]).resumed = t
            expect = {"handed"} if task.result is None else {"sync_pushed", "reported"}
        elif step == "handed":
            task.handed, task.row, task.num = t, e["row"], e["num"]
            expect = {"count_start"}
        elif step == "count_start":
            task.count_start = t
            expect = {"count_end"}
        elif step == "count_end":
            task.count_end = t
            expect = {"result"}
        elif step == "result":
            task.result = t
            expect = {"sync_pushed"}
        elif step == "reported":
            task.reported = last_report = t
            lane.tasks.append(task)
            expect = {"ask"}
    if expect != {"ask"}:
        raise BadRecording(f"worker {index}: the recording stops in the middle of a task")
    return lane


def parse_ui(events):
    """The UI thread's spells: (start, end, what), what being a worker's index, "text" or
    "paint"."""
    spells = []
    open_spell = None
    for e in events:
        step = e["step"]
        if step in ("run_start", "paint_start"):
            if open_spell:
                raise BadRecording(f"UI thread: {step} inside another spell at {e['ms']:.3f} ms")
            open_spell = e
        else:
            kind = step.split("_")[0]
            if not open_spell or open_spell["step"] != kind + "_start":
                raise BadRecording(f"UI thread: {step} without its start at {e['ms']:.3f} ms")
            what = "paint" if kind == "paint" else (e["caller"] if e["caller"] >= 0 else "text")
            spells.append((open_spell["ms"], e["ms"], what))
            open_spell = None
    return spells


def attach_runs(events, lanes):
    """Pairs each synchronous call with its run on the UI thread, which must lie between the
    push and the caller's resumption: the list runs calls in the order they were pushed."""
    runs = [[] for _ in lanes]
    starts = {}
    for e in events:
        if e["step"] == "run_start" and e["caller"] >= 0:
            starts[e["caller"]] = e["ms"]
        elif e["step"] == "run_end" and e["caller"] >= 0:
            runs[e["caller"]].append((starts.pop(e["caller"]), e["ms"]))
    for index, lane in enumerate(lanes):
        calls = [c for task in lane.tasks for c in [task.read] + task.result_calls]
        if len(calls) != len(runs[index]):
            raise BadRecording(f"worker {index}: {len(calls)} calls, {len(runs[index])} runs")
        for call, (start, end) in zip(calls, runs[index]):
            if not call.pushed <= start <= end <= call.resumed:
                raise BadRecording(f"worker {index}: a call ran outside its wait at {start} ms")
            call.run_start, call.run_end = start, end


def check_rows(numbers, lanes):
    tasks = [task for lane in lanes for task in lane.tasks]
    rows = sorted(task.row for task in tasks)
    if rows != list(range(1, len(numbers) + 1)):
        raise BadRecording(f"rows handed out: {rows}, expected each of 1 to {len(numbers)} once")
    for task in tasks:
        if task.num != numbers[task.row - 1]:
            raise BadRecording(f"row {task.row} was handed out with {task.num}")
    # The read call is pushed under the grid lock, so its order is the order of the hand-out.
    in_order = [task.row for task in sorted(tasks, key=lambda task: task.lock_got)]
    if in_order != rows:
        raise BadRecording(f"rows handed out in the order {in_order}")


# --- Drawing ---------------------------------------------------------------------------------

WIDTH = 1200
LEFT, RIGHT = 96, 24
LANE_H, UI_LANE_H = 46, 30
FONT = 'font-family="DejaVu Sans, Verdana, sans-serif"'
TICK_W = 1.5  # px: how wide a wait of a few microseconds is drawn

COLOURS = {
    "task": "#ece6d6", "task_edge": "#9c927a", "pause": "#b9b9b9",
    "grid": "#e67e00", "progress": "#8e44ad", "sync": "#1f6fd1", "sync_list": "#9cc3f0",
    "text": "#8f99a3", "paint": "#43a047",
    "press": "#000000", "last": "#c0392b", "ideal": "#2e7d32",
}


class Svg:
    def __init__(self):
        self.parts = []

    def add(self, text):
        self.parts.append(text)

    def rect(self, x, y, w, h, fill, extra=""):
        self.add(f'<rect x="{x:.2f}" y="{y:.2f}" width="{max(w, 0):.2f}" height="{h:.2f}" '
                 f'fill="{fill}" {extra}/>')

    def line(self, x1, y1, x2, y2, stroke, extra=""):
        self.add(f'<line x1="{x1:.2f}" y1="{y1:.2f}" x2="{x2:.2f}" y2="{y2:.2f}" '
                 f'stroke="{stroke}" {extra}/>')

    def text(self, x, y, content, size=11, anchor="start", extra=""):
        self.add(f'<text x="{x:.2f}" y="{y:.2f}" font-size="{size}" text-anchor="{anchor}" '
                 f'{extra}>{escape(content)}</text>')


def tick(svg, x, y, h, fill):
    svg.rect(x - TICK_W / 2, y, TICK_W, h, fill)


def microseconds(ms_values):
    values = [v * 1000 for v in ms_values]
    return statistics.median(values), max(values)


def draw(run, lanes, ui):
    workers = len(lanes)
    last_result = max(task.result for lane in lanes for task in lane.tasks)
    end_ms = max(last_result, run["ideal_ms"], run["ideal_measured_ms"]) + 60
    end_ms = (int(end_ms) // 250 + 1) * 250
    scale = (WIDTH - LEFT - RIGHT) / end_ms

    def x_of(ms):
        return LEFT + ms * scale

    svg = Svg()
    rows = len(run["numbers"])
    title = f"One run of the window on the real clock: {workers} workers, {rows} rows"
    svg.text(LEFT, 22, title, 15, extra='font-weight="bold"')
    svg.text(LEFT, 40, f"a 1 ms pause took {run['term_pause_ms']:.3f} ms on average, a 10 ms "
             f"pass pause {run['pass_pause_ms']:.2f} ms (platform: {run['platform']})", 11,
             extra='fill="#555"')

    # The vertical lines' labels, each on a line of its own above the lanes.
    marks = [
        (0, "button pressed", COLOURS["press"], ""),
        (run["ideal_ms"], f"greedy ideal with exact pauses: {run['ideal_ms']:.0f} ms",
         COLOURS["ideal"], 'stroke-dasharray="6 3"'),
        (run["ideal_measured_ms"],
         f"greedy ideal with this run's pauses: {run['ideal_measured_ms']:.0f} ms",
         COLOURS["ideal"], 'stroke-dasharray="2 2"'),
        (last_result, f"20th result: {last_result:.0f} ms", COLOURS["last"], ""),
    ]
    top = 58 + 14 * len(marks)
    lanes_bottom = top + workers * LANE_H + UI_LANE_H
    for i, (ms, label, colour, dash) in enumerate(marks):
        x, y = x_of(ms), 58 + 14 * i
        anchor = "start" if ms < end_ms / 2 else "end"
        svg.text(x + (4 if anchor == "start" else -4), y + 10, label, 11, anchor,
                 f'fill="{colour}"')
        svg.line(x, y, x, lanes_bottom, colour, f'stroke-width="1.3" {dash}')

    for index, lane in enumerate(lanes):
        draw_worker(svg, x_of, scale, top + index * LANE_H, index, lane)
    draw_ui(svg, x_of, top + workers * LANE_H, ui)
    draw_axis(svg, x_of, lanes_bottom, end_ms)
    legend_bottom = draw_legend(svg, lanes, ui, lanes_bottom + 40, 1 / scale)
    height = draw_inset(svg, lanes, legend_bottom + 16)

    head = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{WIDTH}" height="{height}" '
            f'viewBox="0 0 {WIDTH} {height}" {FONT}>\n'
            f'<title>Timeline of one run: five workers and the UI thread</title>\n'
            f'<rect width="100%" height="100%" fill="#ffffff"/>\n')
    return head + "\n".join(svg.parts) + "\n</svg>\n"


def draw_worker(svg, x_of, scale, y, index, lane):
    bar_y, bar_h = y + 8, 24
    svg.text(8, bar_y + 16, f"worker {index}", 12)
    svg.line(LEFT, y + LANE_H - 1, WIDTH - RIGHT, y + LANE_H - 1, "#eeeeee")
    first_ask = min([task.ask for task in lane.tasks] + lane.refusals)
    svg.line(x_of(0), bar_y + bar_h / 2, x_of(first_ask), bar_y + bar_h / 2, COLOURS["pause"],
             'stroke-dasharray="1 3"')
    for start, end in lane.pauses:
        svg.rect(x_of(start), bar_y + bar_h / 2 - 3, (end - start) * scale, 6, COLOURS["pause"])
    for task in lane.tasks:
        x0, x1 = x_of(task.count_start), x_of(task.count_end)
        svg.rect(x0, bar_y, x1 - x0, bar_h, COLOURS["task"],
                 f'stroke="{COLOURS["task_edge"]}" stroke-width="0.8"')
        size = 10 if x1 - x0 > 40 else 9
        svg.text((x0 + x1) / 2, bar_y + 10, f"#{task.row}", size, "middle",
                 'font-weight="bold"')
        svg.text((x0 + x1) / 2, bar_y + 21, str(task.num), size, "middle", 'fill="#555"')
        # The hand-out above the bar's start, the result above its end.
        hx, rx = x_of(task.handed), x_of(task.result)
        svg.add(f'<path d="M{hx - 3.5:.2f},{bar_y - 6} h7 l-3.5,5 z" fill="#333"/>')
        svg.add(f'<circle cx="{rx:.2f}" cy="{bar_y - 3.5}" r="2.8" fill="{COLOURS["last"]}"/>')
        # The waits, in a strip under the bar: the lock above, the UI thread below.
        strip = bar_y + bar_h + 2
        tick(svg, x_of(task.ask), strip, 4, COLOURS["grid"])
        tick(svg, x_of(task.result), strip, 4, COLOURS["progress"])
        for call in [task.read] + task.result_calls:
            tick(svg, x_of(call.pushed), strip + 5, 4, COLOURS["sync"])
    for t in lane.refusals:
        x, cy = x_of(t), bar_y + bar_h / 2
        svg.add(f'<path d="M{x - 4:.2f},{cy - 4} l8,8 M{x - 4:.2f},{cy + 4} l8,-8" '
                f'stroke="#333" stroke-width="1.6"/>')


def draw_ui(svg, x_of, y, ui):
    """Three strips, so that the short calls are not hidden under the long repaints."""
    svg.text(8, y + 18, "UI thread", 12, extra='font-weight="bold"')
    strips = {"paint": (y + 20, COLOURS["paint"]), "text": (y + 13, COLOURS["text"])}
    for start, end, what in ui:
        strip_y, colour = strips.get(what, (y + 6, COLOURS["sync"]))
        x0 = x_of(start)
        svg.rect(x0, strip_y, max(x_of(end) - x0, 1.0), 6, colour)


def draw_axis(svg, x_of, y, end_ms):
    svg.line(LEFT, y + 2, x_of(end_ms), y + 2, "#333")
    for ms in range(0, int(end_ms) + 1, 250):
        svg.line(x_of(ms), y + 2, x_of(ms), y + 7, "#333")
        label = f"{ms / 1000:g} s" if ms % 1000 == 0 else str(ms)
        svg.text(x_of(ms), y + 19, label, 10, "middle")
    svg.text(x_of(end_ms), y + 32, "ms after the button was pressed", 10, "end", 'fill="#555"')


def wait_figures(lanes, ui):
    tasks = [task for lane in lanes for task in lane.tasks]
    calls = [c for task in tasks for c in [task.read] + task.result_calls]
    return {
        "grid": microseconds([t.lock_got - t.ask for t in tasks]),
        "progress": microseconds([t.result_calls[0].pushed - t.result for t in tasks]),
        "sync": microseconds([c.resumed - c.pushed for c in calls]),
        "run": microseconds([c.run_end - c.run_start for c in calls]),
        "text": microseconds([e - s for s, e, what in ui if what == "text"]),
        "paint": microseconds([e - s for s, e, what in ui if what == "paint"]),
    }


def draw_legend(svg, lanes, ui, y, ms_per_px):
    f = wait_figures(lanes, ui)

    def typical(key):
        median, longest = f[key]
        return f"median {median:.0f} µs, longest {longest:.0f} µs"

    entries = [
        ("grid", f"wait for the grid lock, from asking to pushing the read: {typical('grid')}"),
        ("progress", f"wait for the progress lock, from the result to pushing its call: "
                     f"{typical('progress')}"),
        ("sync", f"wait for a synchronous call onto the UI thread, push to resume: "
                 f"{typical('sync')}"),
        ("sync_run", f"UI thread runs a worker's call (read a cell, show a result): "
                     f"{typical('run')}"),
        ("text", f"UI thread appends a queued text: {typical('text')}"),
        ("paint", f"UI thread repaints the window: {typical('paint')}"),
    ]
    svg.text(LEFT, y, f"Each wait is drawn as a tick {TICK_W:g} px wide, and 1 px here is "
             f"{ms_per_px:.1f} ms. How long they really were:", 11, extra='font-weight="bold"')
    for i, (key, label) in enumerate(entries):
        row_y = y + 16 + 15 * i
        colour = COLOURS["sync"] if key == "sync_run" else COLOURS[key]
        svg.rect(LEFT, row_y - 9, 10, 10, colour)
        svg.text(LEFT + 16, row_y, label, 11)
    # The markers, in a second column.
    col = LEFT + 640
    svg.add(f'<path d="M{col - 1},{y + 7} h9 l-4.5,6 z" fill="#333"/>')
    svg.text(col + 16, y + 16, "a row handed out", 11)
    svg.add(f'<circle cx="{col + 4}" cy="{y + 27}" r="3" fill="{COLOURS["last"]}"/>')
    svg.text(col + 16, y + 31, "its result (caCountResult)", 11)
    svg.rect(col - 1, y + 39, 10, 10, COLOURS["task"], f'stroke="{COLOURS["task_edge"]}"')
    svg.text(col + 16, y + 47, "summing row #r's number, 1 ms per term", 11)
    svg.rect(col - 1, y + 57, 10, 6, COLOURS["pause"])
    svg.text(col + 16, y + 63, "the 10 ms pass pause before asking again", 11)
    svg.add(f'<path d="M{col},{y + 71} l8,8 M{col},{y + 79} l8,-8" stroke="#333" '
            'stroke-width="1.6"/>')
    svg.text(col + 16, y + 79, "asked, but no row was left", 11)
    svg.line(col - 1, y + 91, col + 9, y + 91, COLOURS["pause"], 'stroke-dasharray="1 3"')
    svg.text(col + 16, y + 95, "unarmed when pressed: finishing its pause", 11)
    return y + 16 + 15 * len(entries)


def typical_task(tasks, span):
    return sorted(tasks, key=span)[len(tasks) // 2]


def draw_inset(svg, lanes, y):
    """One hand-out and one result, each the median of its kind, in microseconds."""
    tasks = [task for lane in lanes for task in lane.tasks]
    hand_out = typical_task(tasks, lambda t: t.read.resumed - t.ask)
    result = typical_task(tasks, lambda t: t.result_calls[0].resumed - t.result)
    rows = [
        (f"a hand-out (row {hand_out.row})", hand_out.ask, "grid", "grid lock",
         hand_out.lock_got, hand_out.read),
        (f"a result (row {result.row})", result.result, "progress", "progress lock",
         result.result_calls[0].pushed, result.result_calls[0]),
    ]
    span_us = max((call.resumed - begin) * 1000 for _, begin, _, _, _, call in rows)
    span_us = max(50, (int(span_us) // 50 + 1) * 50)
    inset_left, inset_w = LEFT + 150, 700
    us_scale = inset_w / span_us
    svg.text(LEFT, y + 12, "Enlarged: a typical hand-out and result, in microseconds", 12,
             extra='font-weight="bold"')
    for i, (label, begin, lock_key, lock_name, lock_got, call) in enumerate(rows):
        row_y = y + 24 + 34 * i
        svg.text(LEFT, row_y + 12, label, 11)
        segments = [
            (begin, lock_got, COLOURS[lock_key], lock_name),
            (call.pushed, call.run_start, COLOURS["sync_list"], "in the list"),
            (call.run_start, call.run_end, COLOURS["sync"], "runs on the UI thread"),
            (call.run_end, call.resumed, COLOURS["sync_list"], "worker wakes"),
        ]
        for start, end, colour, name in segments:
            x0 = inset_left + (start - begin) * 1000 * us_scale
            w = (end - start) * 1000 * us_scale
            svg.rect(x0, row_y, max(w, 1.0), 16, colour)
        # Names and lengths beneath, in order, so that short segments keep a readable label.
        parts = [f"{name} {(end - start) * 1000:.0f} µs" for start, end, _, name in segments]
        svg.text(inset_left, row_y + 28, " · ".join(parts), 10, extra='fill="#444"')
    axis_y = y + 24 + 34 * len(rows)
    svg.line(inset_left, axis_y, inset_left + inset_w, axis_y, "#333")
    step = 50 if span_us <= 400 else 100 if span_us <= 1000 else 250
    for us in range(0, int(span_us) + 1, step):
        x = inset_left + us * us_scale
        svg.line(x, axis_y, x, axis_y + 4, "#333")
        svg.text(x, axis_y + 15, f"{us} µs", 9, "middle")
    return axis_y + 26


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: timeline_svg.py RUN.json OUT.svg")
    try:
        run, lanes, ui = load(sys.argv[1])
    except BadRecording as error:
        sys.exit(f"timeline_svg.py: {sys.argv[1]}: {error}")
    with open(sys.argv[2], "w", encoding="utf-8") as out:
        out.write(draw(run, lanes, ui))


if __name__ == "__main__":
    main()
