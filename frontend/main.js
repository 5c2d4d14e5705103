// The start page's one behaviour: send the typed name to the native `greet` command.
// The shell installs its bridge in every page it loads; its invoke is taken once, up front.
const bridge = window.__keel_bridge__;
const invoke = bridge.invoke.bind(bridge);

let nameInput;
let replyLine;

async function greet() {
  // textContent, never innerHTML: the reply is shown as text even when it holds markup.
  replyLine.textContent = await invoke("greet", { name: nameInput.value });
}

window.addEventListener("DOMContentLoaded", () => {
  nameInput = document.querySelector("#greet-input");
  replyLine = document.querySelector("#greet-msg");
  document.querySelector("#greet-form").addEventListener("submit", (event) => {
    event.preventDefault();
    greet();
  });
});
