#!/usr/bin/env bash
# Checks that the links in the table headers of the API reference are
# readable: headless Chromium lays out each page that has one, and the
# contrast of each link's text with its header's background must reach 4.5,
# the level WCAG asks of body text (AA).
#
#   docs/check_contrast.sh BUILD/docs/html
set -euo pipefail

html=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each link's contrast ratio, text and colours as a <pre id="contrast"> at
# the end of the page. A header's background is its own colour, or the
# first ancestor's that is not transparent.
cat >"$work/contrast.html" <<'SCRIPT'
<script>
(() => {
  const rgb = (css) => css.match(/[\d.]+/g).map(Number);
  const opaque = (css) => rgb(css).length < 4 || rgb(css)[3] > 0;
  const background = (element) => {
    for (let e = element; e; e = e.parentElement) {
      const css = getComputedStyle(e).backgroundColor;
      if (opaque(css)) return rgb(css).slice(0, 3);
    }
    return [255, 255, 255];
  };
  const luminance = (colour) => {
    const [r, g, b] = colour.map((v) => {
      v /= 255;
      return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const ratio = (a, b) => {
    const [high, low] = [luminance(a), luminance(b)].sort((x, y) => y - x);
    return (high + 0.05) / (low + 0.05);
  };
  const lines = [];
  for (const link of document.querySelectorAll('th a')) {
    const text = rgb(getComputedStyle(link).color).slice(0, 3);
    const back = background(link.closest('th'));
    lines.push(`${ratio(text, back).toFixed(2)} ${link.textContent}: ` +
               `rgb(${text}) on rgb(${back})`);
  }
  const out = document.createElement('pre');
  out.id = 'contrast';
  out.textContent = lines.join('\n');
  document.body.append(out);
})();
</script>
SCRIPT

pages=$(grep -l '<th[^>]*><a ' "$html"/*.html) || { echo "no table header holds a link" >&2; exit 1; }
failed=0
for page in $pages; do
  name=$(basename "$page")
  # A copy with the script, whose relative links still reach the reference.
  sed -e "s|<head>|<head><base href=\"file://$html/\">|" \
      -e "/<\/body>/{
r $work/contrast.html
}" "$page" >"$work/$name"
  chromium --headless --no-sandbox --disable-gpu --user-data-dir="$work/profile" \
    --dump-dom "file://$work/$name" 2>/dev/null |
    sed -n '/<pre id="contrast">/,/<\/pre>/p' | sed -e 's/<[^>]*>//g' -e '/^$/d' >"$work/$name.txt"
  [ -s "$work/$name.txt" ] || { echo "$name: the browser gave no result" >&2; failed=1; continue; }
  while read -r contrast rest; do
    verdict=ok
    awk -v c="$contrast" 'BEGIN { exit !(c < 4.5) }' && { verdict=LOW; failed=1; }
    echo "$name: $verdict, contrast $contrast, $rest"
  done <"$work/$name.txt"
done
exit "$failed"
