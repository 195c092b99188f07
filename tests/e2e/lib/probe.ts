// A throwaway GTK window for testing the rig itself: a button that prints "clicked" and an entry
// that prints "typed:<text>" when Return is pressed, both on standard output. Compiled from
// source into the caller's scratch folder.
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { check } from "./exec.ts";

const SOURCE = String.raw`#include <gtk/gtk.h>
#include <stdio.h>
static void pressed(GtkButton *b, gpointer d) { puts("clicked"); fflush(stdout); }
static void entered(GtkEntry *e, gpointer d) {
  printf("typed:%s\n", gtk_entry_get_text(e)); fflush(stdout);
}
int main(int argc, char **argv) {
  gtk_init(&argc, &argv);
  GtkWidget *w = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(w), "rig probe");
  gtk_window_set_default_size(GTK_WINDOW(w), 400, 200);
  gtk_window_move(GTK_WINDOW(w), 100, 100);
  GtkWidget *box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  GtkWidget *entry = gtk_entry_new();
  GtkWidget *button = gtk_button_new_with_label("Press");
  gtk_box_pack_start(GTK_BOX(box), entry, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), button, TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(w), box);
  g_signal_connect(button, "clicked", G_CALLBACK(pressed), NULL);
  g_signal_connect(entry, "activate", G_CALLBACK(entered), NULL);
  g_signal_connect(w, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_widget_show_all(w);
  puts("ready"); fflush(stdout);
  gtk_main();
  return 0;
}
`;

// Layout of the probe's window, in client coordinates: the entry on top, the button below.
export const PROBE = { title: "rig probe", entryHeightAtMost: 60 };

export async function buildProbe(dir: string): Promise<string> {
  const source = join(dir, "probe.c");
  const binary = join(dir, "rig-probe");
  writeFileSync(source, SOURCE);
  const flags = (await check("pkg-config", ["--cflags", "--libs", "gtk+-3.0"])).trim().split(/\s+/);
  await check("gcc", ["-o", binary, source, ...flags], { timeoutMs: 120_000 });
  return binary;
}
