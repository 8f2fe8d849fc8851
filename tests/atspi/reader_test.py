#!/usr/bin/python3
"""The program's window as a screen reader reads it: through AT-SPI, from a client of the
accessibility bus outside the program, on a desktop of its own (reader_session.py), with real key
presses. What Orca says comes from what these answer: a cell is read with its table's headers, the
title from the frame, and a label's changes only when something announces them.

    reader_test.py <the program>

Debian's /usr/bin/python3, for which python3-pyatspi is installed."""

import json
import pathlib
import sys
import time
import unittest

from reader_session import Session

PROGRAM = sys.argv.pop(1) if len(sys.argv) > 1 else None
CAPTION = 'FrmMain Calvendra'
TASKS = 20
# What a reader is told of the first task, on every toolkit.
READING = json.loads((pathlib.Path(__file__).parent.parent / 'support' / 'first_task_reading.json').read_text('utf-8'))

session = None


def setUpModule():
    global session, pyatspi, GLib
    session = Session().__enter__()
    import pyatspi  # after the session: it finds the accessibility bus through the session bus
    from gi.repository import GLib


def tearDownModule():
    session.close()


class ProgramFixture(unittest.TestCase):
    """The program, started for each test, and the events readers get from it while it runs."""

    def setUp(self):
        self.events = []
        pyatspi.Registry.registerEventListener(self.record, *self.EVENTS)
        self.process = session.start_program(PROGRAM)
        self.addCleanup(self.stop)
        self.window = self.wait_for(self.find_window, 'the window on the accessibility bus')
        self.memMsg = self.find(lambda node: node.getRoleName() == 'text')
        # The window manager activates a new window; this makes sure, on a busy machine too.
        self.wait_for(lambda: session.activate(self.process), 'the window on the screen')
        self.wait_for(lambda: self.memMsg.getState().contains(pyatspi.STATE_FOCUSED), 'the first focus')

    EVENTS = ('object:state-changed:focused', 'object:state-changed:selected', 'object:state-changed:showing')

    def stop(self):
        pyatspi.Registry.deregisterEventListener(self.record, *self.EVENTS)
        self.process.terminate()
        self.process.wait(10)

    def record(self, event):
        # What the reader hears is read at once, as a reader does, not after the test's next step:
        # the object's role, name and place among its parent's children.
        source = event.source
        try:
            self.events.append((event.type, (source.getRoleName(), source.name, source.getIndexInParent()), event.detail1))
        except Exception as error:  # the object went before it could be read
            self.events.append((event.type, (None, repr(error), -1), event.detail1))

    def pump(self, seconds):
        context = GLib.MainContext.default()
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if not context.iteration(False):
                time.sleep(0.005)

    def wait_for(self, condition, what, seconds=30):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            found = condition()
            if found:
                return found
            self.pump(0.02)
        self.fail(f'no {what} within {seconds} s')

    def find_window(self):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == self.process.pid and app.childCount:
                return app[0]
        return None

    def find(self, predicate):
        return pyatspi.findDescendant(self.window, predicate)

    def named(self, role, name=None):
        node = self.find(lambda node: node.getRoleName() == role and (name is None or node.name == name))
        self.assertIsNotNone(node, f'no {role} {name or ""}')
        return node

    def told(self, kind, detail=1):
        """The objects of the events of one kind so far, in order."""
        return [source for told, source, value in self.events if told == kind and value == detail]

    def focused(self):
        return self.told('object:state-changed:focused')

    def press(self, *keys):
        session.key(*keys)


class WindowTest(ProgramFixture):
    def test_the_window_is_a_frame_named_by_its_caption(self):
        self.assertEqual((self.window.getRoleName(), self.window.name), ('frame', CAPTION))

    def test_the_controls_without_a_caption_say_what_they_hold(self):
        names = [(node.getRoleName(), node.name) for node in self.window]
        self.assertEqual(names, [
            ('label', 'lblProcess'),
            ('text', 'Messages from the workers'),
            ('text', 'About this lesson'),
            ('table', "Tasks: each row's number and its sum"),
            ('push button', '测试'),
        ])


class GridTest(ProgramFixture):
    def setUp(self):
        super().setUp()
        self.grid = self.named('table')
        self.table = self.grid.queryTable()

    def test_the_headers_are_the_fixed_cells(self):
        self.assertEqual((self.table.nRows, self.table.nColumns), (READING['rows'], READING['columns']),
                         'the fixed row is a row of tasks')
        self.assertEqual([self.table.getColumnHeader(col).name for col in range(3)], READING['columnHeaders'])
        self.assertEqual([self.table.getRowHeader(row).name for row in range(TASKS)],
                         [str(row) for row in range(1, TASKS + 1)])
        for row in (0, TASKS - 1):
            for col in range(3):
                cell = self.table.getAccessibleAt(row, col)
                with self.subTest(row=row, col=col):
                    self.assertEqual(cell.getRoleName(), 'table row header' if col == 0 else 'table cell')
                    # Where a reader says a task's cell is ("row 1"): from its place among the
                    # table's children, as Orca asks. (Qt's bridge places a row header, which
                    # never has the focus, in no column.)
                    index = cell.getIndexInParent()
                    if col > 0:
                        self.assertEqual((self.table.getRowAtIndex(index), self.table.getColumnAtIndex(index)), (row, col))
        self.assertEqual(self.table.getAccessibleAt(0, 0).name, '1')

    def cell(self, row, col):
        """A task's cell as the events name it."""
        return ('table cell', self.table.getAccessibleAt(row, col).name, self.table.getIndexAt(row, col))

    def test_entering_the_grid_and_moving_in_it_focus_its_current_cell(self):
        first_num = self.cell(0, 1)
        self.assertRegex(first_num[1], r'^\d+$')
        self.events.clear()
        self.press('Tab', 'Tab')  # memInfo, then the grid
        self.wait_for(lambda: first_num in self.focused(), 'focus on the current cell')
        # The grid's own focus comes first; the cell's last, so that a reader ends on it.
        grid = ('table', self.grid.name, self.grid.getIndexInParent())
        self.assertEqual(self.focused()[-2:], [grid, first_num])
        # Where a reader's "where am I" places it, and the headers it reads with it.
        first, index = READING['firstTask'], first_num[2]
        row, col = self.table.getRowAtIndex(index), self.table.getColumnAtIndex(index)
        self.assertEqual((row, col), (first['row'], first['column']))
        self.assertEqual((self.table.getColumnHeader(col).name, self.table.getRowHeader(row).name),
                         (first['columnHeader'], first['rowHeader']))
        self.assertTrue(self.table.getAccessibleAt(0, 1).getState().contains(pyatspi.STATE_FOCUSED))
        # Moving: the focus and the selection go from the cell to the next, each by its place.
        for key, before, after in (('Right', (0, 1), (0, 2)), ('Down', (0, 2), (1, 2)), ('Left', (1, 2), (1, 1))):
            self.events.clear()
            self.press(key)
            with self.subTest(key=key):
                self.wait_for(lambda: self.told('object:state-changed:selected'), f'the selection after {key}')
                self.wait_for(lambda: self.focused(), f'the focus after {key}')
                self.assertEqual(self.focused(), [self.cell(*after)])
                self.assertEqual(self.told('object:state-changed:selected'), [self.cell(*after)])
                self.assertEqual(self.told('object:state-changed:selected', 0), [self.cell(*before)])
                self.assertTrue(self.table.getAccessibleAt(*after).getState().contains(pyatspi.STATE_FOCUSED))


class RunTest(ProgramFixture):
    def announced(self):
        return [name for role, name, index in self.told('object:state-changed:showing') if role == 'notification']

    def test_a_run_is_announced_when_it_starts_and_when_it_ends(self):
        button = self.named('push button', '测试')
        label = self.named('label')
        done = f'共:{TASKS},已完成:{TASKS}'
        for run in (1, 2):
            self.events.clear()
            self.press('Tab', 'Tab', 'Tab', 'space')  # memInfo, the grid, the button, pressed
            self.wait_for(lambda: len(self.announced()) >= 2, f'the end of run {run} announced', seconds=60)
            self.assertEqual(self.announced(), [f'共:{TASKS},已完成:0', done])
            self.assertTrue(button.getState().contains(pyatspi.STATE_ENABLED))
            self.assertEqual(label.name, done, 'the progress line is not readable on demand')
            # The focus went on from the button as it was disabled: where the next run starts.
            self.wait_for(lambda: self.memMsg.getState().contains(pyatspi.STATE_FOCUSED), 'the focus back in memMsg')


if __name__ == '__main__':
    unittest.main()
