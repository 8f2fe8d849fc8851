// The experiments beside the window: a list of them, each a link that loads the page with that
// experiment's program in place of the program as written, and, while one is loaded, a panel that
// names it, says the rule it breaks and what to try, shows its change as a diff, and links back
// to the program as written. The page's address picks the experiment, checked against the list
// that the page was built with (shell.html, calvendraExperiments); its description is fetched
// only then, and kept as globalThis.calvendraExperiment for the view of the threads.
//
// Loaded by the page on the browser's main thread alone, as page.js is.
(() => {
  const { list, picked } = globalThis.calvendraExperiments;
  // The key that comes here from the window, whose Tab goes round its own controls, and goes back.
  const focusKey = { name: "Alt+Shift+E", matches: (event) => event.code === "KeyE" && event.altKey && event.shiftKey && !event.ctrlKey && !event.metaKey };
  let home = null;     // the experiments' element: the panel, or the list
  let focusBefore = null;

  function make(tag, attributes = {}, text = "") {
    const element = document.createElement(tag);
    for (const [name, value] of Object.entries(attributes)) element.setAttribute(name, value);
    if (text) element.textContent = text;
    return element;
  }

  // The page's own address with ?experiment=<name>, or with none for the program as written; the
  // page's other parameters (the program's arguments) are kept.
  function address(name) {
    const url = new URL(location.href);
    url.hash = "";
    if (name) url.searchParams.set("experiment", name);
    else url.searchParams.delete("experiment");
    return url.pathname.split("/").pop() + url.search;
  }

  // The list: the loaded experiment, if any, marked as the current page.
  function picker(headingText) {
    const nav = make("nav", { class: "experiment-picker", "aria-labelledby": "experiment-picker-heading" });
    nav.append(make(picked ? "h3" : "h2", { id: "experiment-picker-heading" }, headingText));
    if (!picked) {
      nav.append(make("p", {}, "Each experiment is the program with one step changed to break one of the rules " +
        "that keep it sound, run on the real threads beside this page's window. Pick one to load it in place of " +
        "the program as written."));
    }
    const items = make("ul");
    for (const experiment of list) {
      const link = make("a", { href: address(experiment.name) }, experiment.title);
      if (experiment === picked) link.setAttribute("aria-current", "page");
      const item = make("li");
      item.append(link);
      items.append(item);
    }
    nav.append(items);
    return nav;
  }

  // The diff, a line per element: each removed line a <del>, each added one an <ins>, marked by
  // its "-" or "+" as well as by its colour, so that neither the eye nor a screen reader depends
  // on the colour.
  function showDiff(pre, diff) {
    pre.replaceChildren();
    for (const line of diff.replace(/\n$/, "").split("\n")) {
      const kind = line.startsWith("+++") || line.startsWith("---") ? "file"
        : line.startsWith("@@") ? "hunk" : line[0] === "-" ? "removed" : line[0] === "+" ? "added" : "context";
      const tag = { removed: "del", added: "ins" }[kind] ?? "span";
      const element = make(tag, { class: "diff-" + kind });
      if (kind === "removed" || kind === "added") {
        element.append(make("span", { class: "diff-mark", "aria-hidden": "true" }, line[0]),
          make("span", { class: "diff-words" }, kind === "removed" ? "removed: " : "added: "),
          document.createTextNode(line.slice(1) || " "));
      } else {
        element.textContent = line || " ";
      }
      pre.append(element, "\n");
    }
  }

  // The panel of the loaded experiment. Its heading and the page's title name it at once, from
  // the page's list; the rest comes with its description.
  function panel() {
    const section = make("section", { class: "experiment-panel", lang: "en", "aria-labelledby": "experiment-heading" });
    const heading = make("h2", { id: "experiment-heading" }, `Experiment: ${picked.title}`);
    const hint = make("p", { class: "experiment-hint" },
      `${focusKey.name} comes here from the window and goes back.`);
    const rule = make("p", { class: "experiment-rule" });
    const tryIt = make("p", { class: "experiment-try" });
    const figure = make("figure", { class: "experiment-change", "aria-labelledby": "experiment-change-caption" });
    const caption = make("figcaption", { id: "experiment-change-caption" }, "The change to the program");
    // In the tab order, so that the keys can scroll it: a region named by the caption.
    const pre = make("pre", { class: "experiment-diff", tabindex: "0", role: "region", "aria-labelledby": "experiment-change-caption" });
    figure.append(caption, pre);
    const back = make("a", { href: address(null), class: "experiment-back" }, "Back to the program as written");
    section.append(heading, hint, rule, tryIt, figure, back);
    fetch(`experiment_${picked.name}.json`)
      .then((response) => {
        if (!response.ok) throw new Error(`${response.status} ${response.statusText}`);
        return response.json();
      })
      .then((experiment) => {
        globalThis.calvendraExperiment = experiment;
        rule.textContent = `The rule it breaks: ${experiment.rule}`;
        tryIt.textContent = `What to try: ${experiment.try}`;
        caption.textContent = `The change to ${experiment.diff.match(/^\+\+\+ (?:b\/)?(\S+)/m)?.[1] ?? "the program"}, ` +
          "lines marked - removed and + added";
        showDiff(pre, experiment.diff);
        dispatchEvent(new Event("calvendra-experiment"));
      })
      .catch((error) => { rule.textContent = `Its description could not be loaded (${error.message}).`; });
    return section;
  }

  // A loaded experiment's panel goes beside the window, which page.js puts first on the desktop,
  // and before the view of the threads, which comes later. The program as written keeps its
  // desktop as it was: the list comes after it.
  function build() {
    if (picked) {
      const section = panel();
      section.append(picker("All the experiments"));
      document.getElementById("desktop").append(section);
      home = section;
    } else {
      home = picker("Break a rule");
      home.classList.add("experiments");
      home.lang = "en";
      home.append(make("p", { class: "experiment-hint" }, `${focusKey.name} comes here from the window and goes back.`));
      document.getElementById("desktop").after(home);
    }
    for (const link of home.querySelectorAll("a")) link.setAttribute("aria-keyshortcuts", focusKey.name);
    document.addEventListener("keydown", onFocusKey);
  }

  // The key goes to the first link of the experiments (the way back to the program as written,
  // or the list's first), and from anywhere in them back to where the focus was.
  function onFocusKey(event) {
    if (!focusKey.matches(event)) return;
    event.preventDefault();
    if (home.contains(document.activeElement)) {
      if (focusBefore?.isConnected) focusBefore.focus();
      return;
    }
    focusBefore = document.activeElement;
    (home.querySelector(".experiment-back") ?? home.querySelector("a")).focus();
  }

  // The page's title names the experiment before the window's caption: page.js gives the page
  // the caption as its title when it shows the window.
  function nameInTitle() {
    if (picked && !document.title.startsWith("Experiment")) document.title = `Experiment: ${picked.title} \u2013 ${document.title}`;
  }

  if (list.length) build();
  nameInTitle();
  addEventListener("calvendra-started", nameInTitle, { once: true });
})();
