<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>APIKeyEditor</name>
    <message>
        <source>No key is stored.</source>
        <translation>Es ist kein Schlüssel gespeichert.</translation>
    </message>
    <message>
        <source>Stored key: %1</source>
        <translation>Gespeicherter Schlüssel: %1</translation>
    </message>
    <message>
        <source>The key was checked with the service and saved.</source>
        <translation>Der Schlüssel wurde beim Dienst geprüft und gespeichert.</translation>
    </message>
</context>
<context>
    <name>AboutInfo</name>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>Licence: all rights reserved; Brevora is not released under an open-source licence. The libraries it uses, among them Qt, keep their own licences.</source>
        <translation>Lizenz: alle Rechte vorbehalten; Brevora steht unter keiner Open-Source-Lizenz. Die verwendeten Bibliotheken, darunter Qt, behalten ihre eigenen Lizenzen.</translation>
    </message>
    <message>
        <source>Library</source>
        <translation>Bibliothek</translation>
    </message>
    <message>
        <source>Not open: the library file could not be opened.</source>
        <translation>Nicht geöffnet: Die Bibliotheksdatei konnte nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Service key</source>
        <translation>Dienstschlüssel</translation>
    </message>
    <message>
        <source>The desktop keyring (Secret Service), service %1, account openai_apikey</source>
        <translation>Der Schlüsselbund der Arbeitsumgebung (Secret Service), Dienst %1, Konto openai_apikey</translation>
    </message>
    <message>
        <source>Site icons</source>
        <translation>Website-Symbole</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>Protokoll</translation>
    </message>
    <message>
        <source>The platform log (journald), categories %1.*</source>
        <translation>Das Systemprotokoll (journald), Kategorien %1.*</translation>
    </message>
</context>
<context>
    <name>AboutWindow</name>
    <message>
        <source>About Brevora</source>
        <translation>Über Brevora</translation>
    </message>
    <message>
        <source>Where things live</source>
        <translation>Wo die Daten liegen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>AddCommand</name>
    <message>
        <source>%1: no link: only http and https addresses can be added</source>
        <translation>%1: kein Link: Nur http- und https-Adressen können hinzugefügt werden</translation>
    </message>
    <message>
        <source>%1: unreachable: no final address could be found</source>
        <translation>%1: nicht erreichbar: Es wurde keine endgültige Adresse gefunden</translation>
    </message>
    <message>
        <source>%1: no summary was stored</source>
        <translation>%1: Es wurde keine Zusammenfassung gespeichert</translation>
    </message>
    <message>
        <source>Title: %1</source>
        <translation>Titel: %1</translation>
    </message>
    <message>
        <source>Category: %1</source>
        <translation>Kategorie: %1</translation>
    </message>
    <message>
        <source>Tags: %1</source>
        <translation>Schlagwörter: %1</translation>
    </message>
    <message>
        <source>%1 Nothing was sent.</source>
        <translation>%1 Es wurde nichts gesendet.</translation>
    </message>
    <message>
        <source>no key: %1</source>
        <translation>kein Schlüssel: %1</translation>
    </message>
    <message>
        <source>no key: no API key is stored; store one with &quot;%1 set-key&quot;</source>
        <translation>kein Schlüssel: Es ist kein API-Schlüssel gespeichert; speichern Sie einen mit „%1 set-key“</translation>
    </message>
    <message>
        <source>no key: the stored API key holds a line break or another control character; store it again with &quot;%1 set-key&quot;</source>
        <translation>kein Schlüssel: Der gespeicherte API-Schlüssel enthält einen Zeilenumbruch oder ein anderes Steuerzeichen; speichern Sie ihn erneut mit „%1 set-key“</translation>
    </message>
</context>
<context>
    <name>AddLinkFlow</name>
    <message>
        <source>No final address was found for %1.</source>
        <translation>Für %1 wurde keine endgültige Adresse gefunden.</translation>
    </message>
    <message>
        <source>Nothing to add</source>
        <translation>Nichts hinzuzufügen</translation>
    </message>
    <message>
        <source>No link was found in the clipboard.</source>
        <translation>In der Zwischenablage wurde kein Link gefunden.</translation>
    </message>
    <message>
        <source>Link not added</source>
        <translation>Link nicht hinzugefügt</translation>
    </message>
</context>
<context>
    <name>ArticleRow</name>
    <message>
        <source>Reading failed</source>
        <translation>Lesen fehlgeschlagen</translation>
    </message>
    <message>
        <source>Reading…</source>
        <translation>Wird gelesen …</translation>
    </message>
    <message>
        <source>Waiting to be read</source>
        <translation>Wartet auf das Lesen</translation>
    </message>
    <message>
        <source>Retry Reading</source>
        <translation>Erneut lesen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
</context>
<context>
    <name>AutostartEntry</name>
    <message>
        <source>The folder %1 could not be made.</source>
        <translation>Der Ordner %1 konnte nicht angelegt werden.</translation>
    </message>
    <message>
        <source>%1 could not be written: %2</source>
        <translation>%1 konnte nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>%1 could not be removed: %2</source>
        <translation>%1 konnte nicht entfernt werden: %2</translation>
    </message>
</context>
<context>
    <name>BrevoraApp</name>
    <message>
        <source>Add the link on the clipboard to Brevora</source>
        <translation>Den Link aus der Zwischenablage zu Brevora hinzufügen</translation>
    </message>
</context>
<context>
    <name>CheckForUpdatesView</name>
    <message>
        <source>Check for Updates…</source>
        <translation>Nach Aktualisierungen suchen …</translation>
    </message>
</context>
<context>
    <name>CheckForUpdatesViewModel</name>
    <message>
        <source>Brevora is up to date.</source>
        <translation>Brevora ist auf dem neuesten Stand.</translation>
    </message>
    <message>
        <source>Brevora %1 is available.</source>
        <translation>Brevora %1 ist verfügbar.</translation>
    </message>
    <message>
        <source>The check for updates failed. %1</source>
        <translation>Die Suche nach Aktualisierungen ist fehlgeschlagen. %1</translation>
    </message>
</context>
<context>
    <name>CliMain</name>
    <message>
        <source>Usage: brevora-cli add URL...

For each http or https URL: finds the address it finally leads to, stores it in the library, reads
the article (or the video&apos;s transcript) and has the model summarize, emphasize, categorize and tag
it. The summary is printed as it arrives, then the title, category and tags.

Exit status 0 when every URL was read and summarized, 1 otherwise. Each failure is named on
standard error: a library that cannot be written, no link, unreachable, no key, an unusable service
address, or the step of the read that failed (the page, the transcript, the summary, the
highlighting, the category, the tags) and why. Nothing is sent while the library, the key or the
service address cannot be used. A user name and password in a URL are dropped before it is stored
or sent.
</source>
        <translation>Aufruf: brevora-cli add URL...

Für jede http- oder https-URL: ermittelt die Adresse, zu der sie schließlich führt, speichert sie in
der Bibliothek, liest den Artikel (oder das Transkript des Videos) und lässt ihn vom Modell
zusammenfassen, hervorheben, einordnen und verschlagworten. Die Zusammenfassung wird ausgegeben,
sobald sie eintrifft, danach Titel, Kategorie und Schlagwörter.

Exit-Status 0, wenn jede URL gelesen und zusammengefasst wurde, sonst 1. Jeder Fehler wird auf der
Standardfehlerausgabe genannt: eine Bibliothek, die nicht geschrieben werden kann, kein Link, nicht
erreichbar, kein Schlüssel, eine unbrauchbare Dienstadresse oder der fehlgeschlagene Schritt des
Lesens (die Seite, das Transkript, die Zusammenfassung, die Hervorhebung, die Kategorie, die
Schlagwörter) und warum. Solange Bibliothek, Schlüssel oder Dienstadresse nicht nutzbar sind, wird
nichts gesendet. Benutzername und Passwort in einer URL werden entfernt, bevor sie gespeichert oder
gesendet wird.
</translation>
    </message>
    <message>
        <source>Usage: brevora-cli list [--json]

Lists the articles of the library in the order they were first added: one line per article with
the url, host, title, category, tags and &quot;favorite&quot; separated by tabs, or with --json one array
of objects with the keys url, host, title, category, tags and isFavorite.
</source>
        <translation>Aufruf: brevora-cli list [--json]

Listet die Artikel der Bibliothek in der Reihenfolge auf, in der sie zuerst hinzugefügt wurden: eine
Zeile je Artikel mit URL, Host, Titel, Kategorie, Schlagwörtern und „favorite“, durch Tabulatoren
getrennt, oder mit --json ein Array von Objekten mit den Schlüsseln url, host, title, category, tags
und isFavorite.
</translation>
    </message>
    <message>
        <source>Usage: brevora-cli show URL

Prints the stored summary of the article at URL as Markdown. Exit status 1 when no article with a
summary is stored there.
</source>
        <translation>Aufruf: brevora-cli show URL

Gibt die gespeicherte Zusammenfassung des Artikels unter URL als Markdown aus. Exit-Status 1, wenn
dort kein Artikel mit Zusammenfassung gespeichert ist.
</translation>
    </message>
    <message>
        <source>Usage: brevora-cli set-key

Reads an API key from standard input (one line; not echoed on a terminal), checks it with the
service&apos;s model list and stores it in the keychain. The key is never printed.
</source>
        <translation>Aufruf: brevora-cli set-key

Liest einen API-Schlüssel von der Standardeingabe (eine Zeile; im Terminal nicht angezeigt), prüft
ihn anhand der Modellliste des Dienstes und speichert ihn im Schlüsselbund. Der Schlüssel wird nie
ausgegeben.
</translation>
    </message>
    <message>
        <source>Usage: brevora-cli read-queue [--jobs N] [--retry-failed]

Reads and summarizes every article of the library that has no summary and has not failed for good,
N pages at once (the setting &quot;readingJobs&quot;, 2 unless set). A service that answers 429 is left alone
for as long as its Retry-After asks; time-outs and service errors are tried again after a growing
wait, three times in all, and then the article is marked failed with its reason. A service that
refuses the key (401) stops the whole queue. --retry-failed tries the failed articles again first.

Progress goes to standard error: a bar on a terminal, otherwise one line per article. Ctrl+C stops
cleanly; the articles being read wait again. Exit status 0 when every article was read, 1 when one
failed or the queue stopped, 130 when stopped by Ctrl+C or SIGTERM.
</source>
        <translation>Aufruf: brevora-cli read-queue [--jobs N] [--retry-failed]

Liest und fasst jeden Artikel der Bibliothek zusammen, der keine Zusammenfassung hat und nicht
endgültig fehlgeschlagen ist, N Seiten gleichzeitig (die Einstellung „readingJobs“, sonst 2). Ein
Dienst, der mit 429 antwortet, bleibt so lange unbehelligt, wie sein Retry-After verlangt;
Zeitüberschreitungen und Dienstfehler werden nach wachsender Wartezeit erneut versucht, insgesamt
dreimal, danach wird der Artikel mit seinem Grund als fehlgeschlagen markiert. Ein Dienst, der den
Schlüssel ablehnt (401), hält die ganze Warteschlange an. --retry-failed versucht zuerst die
fehlgeschlagenen Artikel erneut.

Der Fortschritt geht auf die Standardfehlerausgabe: ein Balken im Terminal, sonst eine Zeile je
Artikel. Strg+C hält sauber an; die gerade gelesenen Artikel warten wieder. Exit-Status 0, wenn jeder
Artikel gelesen wurde, 1, wenn einer fehlschlug oder die Warteschlange anhielt, 130 nach Strg+C oder
SIGTERM.
</translation>
    </message>
    <message>
        <source>Usage: brevora-cli queue [--json]

Shows the articles that wait to be read, those being read now and those that failed, and why: one
line per article with the state (waiting, reading or failed), url, title, failed attempts and the
reason separated by tabs, or with --json one object with the arrays &quot;waiting&quot;, &quot;reading&quot; and
&quot;failed&quot; of objects with the keys url, title, attempts, and reason and notBefore when known.
</source>
        <translation>Aufruf: brevora-cli queue [--json]

Zeigt die Artikel, die auf das Lesen warten, die gerade gelesen werden und die fehlschlugen, und
warum: eine Zeile je Artikel mit Zustand (waiting, reading oder failed), URL, Titel, fehlgeschlagenen
Versuchen und Grund, durch Tabulatoren getrennt, oder mit --json ein Objekt mit den Arrays
„waiting“, „reading“ und „failed“ aus Objekten mit den Schlüsseln url, title, attempts sowie reason
und notBefore, wenn bekannt.
</translation>
    </message>
    <message>
        <source>--jobs takes a whole number from 1 to %1</source>
        <translation>--jobs erwartet eine ganze Zahl von 1 bis %1</translation>
    </message>
    <message>
        <source>read-queue takes only --jobs N and --retry-failed</source>
        <translation>read-queue akzeptiert nur --jobs N und --retry-failed</translation>
    </message>
    <message>
        <source>Usage: brevora-cli search [--json] [--limit N] QUERY

Finds the articles whose page text, summary, title, tags or site hold the words of QUERY, best first
(a match in the title first, then in the tags, the summary or site, the page text), at most N (20
unless given). Case and accents do not matter: &quot;zurich&quot; finds &quot;Zürich&quot;. Chinese and Japanese words
are found from two characters on.

The query: words are all required; word* is a prefix; &quot;quoted words&quot; a phrase; -word excludes;
site:HOST, tag:TAG, category:NAME and is:favorite narrow the search. Anything else is searched as
plain words. The arguments after the options are joined into one query.

Output: one line per article with the url, the title and a snippet of its text where each match
is in [square brackets], separated by tabs; with --json one array of objects with the keys url,
title, snippet (plain text) and matches, a list of {start, length} in Unicode code points of the
snippet.

The search index is kept in the caches folder; when it is missing or out of date it is built
first, which takes a while for a large library. Exit status 0 when the search ran, matches or not;
1 when the library or its index cannot be read.
</source>
        <translation>Aufruf: brevora-cli search [--json] [--limit N] ANFRAGE

Findet die Artikel, deren Seitentext, Zusammenfassung, Titel, Schlagwörter oder Website die Wörter der
ANFRAGE enthalten, die besten zuerst (ein Treffer im Titel zuerst, dann in den Schlagwörtern, der
Zusammenfassung oder Website, dem Seitentext), höchstens N (sonst 20). Groß- und Kleinschreibung und
Akzente spielen keine Rolle: „zurich“ findet „Zürich“. Chinesische und japanische Wörter werden ab zwei
Zeichen gefunden.

Die Anfrage: Alle Wörter sind erforderlich; wort* ist ein Präfix; &quot;Wörter in Anführungszeichen&quot; eine
Wortgruppe; -wort schließt aus; site:HOST, tag:SCHLAGWORT, category:NAME und is:favorite grenzen die
Suche ein. Alles andere wird als einfache Wörter gesucht. Die Argumente nach den Optionen werden zu
einer Anfrage verbunden.

Ausgabe: eine Zeile je Artikel mit URL, Titel und einem Ausschnitt seines Textes, in dem jeder Treffer
in [eckigen Klammern] steht, durch Tabulatoren getrennt; mit --json ein Array von Objekten mit den
Schlüsseln url, title, snippet (reiner Text) und matches, einer Liste von {start, length} in
Unicode-Codepunkten des Ausschnitts.

Der Suchindex liegt im Cache-Ordner; fehlt er oder ist er veraltet, wird er zuerst erstellt, was bei
einer großen Bibliothek eine Weile dauert. Exit-Status 0, wenn die Suche lief, mit oder ohne Treffer;
1, wenn die Bibliothek oder ihr Index nicht gelesen werden kann.
</translation>
    </message>
    <message>
        <source>add needs at least one URL</source>
        <translation>add braucht mindestens eine URL</translation>
    </message>
    <message>
        <source>list takes only --json</source>
        <translation>list akzeptiert nur --json</translation>
    </message>
    <message>
        <source>show takes one URL</source>
        <translation>show erwartet genau eine URL</translation>
    </message>
    <message>
        <source>set-key reads the key from standard input and takes no arguments</source>
        <translation>set-key liest den Schlüssel von der Standardeingabe und akzeptiert keine Argumente</translation>
    </message>
    <message>
        <source>queue takes only --json</source>
        <translation>queue akzeptiert nur --json</translation>
    </message>
    <message>
        <source>no command given</source>
        <translation>kein Befehl angegeben</translation>
    </message>
    <message>
        <source>unknown command &quot;%1&quot;</source>
        <translation>unbekannter Befehl „%1“</translation>
    </message>
    <message>
        <source>Usage: brevora-cli COMMAND [ARGUMENTS]

Reads web articles and videos into the Brevora library without a window, with the same
preferences, keychain and library as the application.

Commands:
  add URL...       read and summarize each link into the library
  list [--json]    list the articles of the library
  show URL         print the stored summary of an article as Markdown
  delete URL       delete an article
  favorite [--off] URL
                   mark an article as a favourite, or no longer
  move URL CATEGORY
                   file an article under another category
  sync             merge what other machines wrote to the sync folder and send this one&apos;s changes
  search QUERY     find articles by the words of their text, summary, title, tags or site
  import FILE      add the links of a bookmark or read-it-later export
  export --format FORMAT
                   write the library as json, markdown, html or csv
  set-key          check an API key and store it in the keychain
  read-queue       read and summarize every article that waits to be read
  queue [--json]   show what waits to be read, what is read now and what failed

&quot;brevora-cli COMMAND --help&quot; describes one command.
</source>
        <translation>Aufruf: brevora-cli BEFEHL [ARGUMENTE]

Liest Webartikel und Videos ohne Fenster in die Brevora-Bibliothek ein, mit denselben
Einstellungen, demselben Schlüsselbund und derselben Bibliothek wie die Anwendung.

Befehle:
  add URL...       jeden Link lesen, zusammenfassen und in die Bibliothek aufnehmen
  list [--json]    die Artikel der Bibliothek auflisten
  show URL         die gespeicherte Zusammenfassung eines Artikels als Markdown ausgeben
  delete URL       einen Artikel löschen
  favorite [--off] URL
                   einen Artikel als Favoriten markieren oder die Markierung entfernen
  move URL KATEGORIE
                   einen Artikel unter einer anderen Kategorie ablegen
  sync             übernehmen, was andere Rechner in den Sync-Ordner geschrieben haben, und die
                   Änderungen dieses Rechners senden
  search ANFRAGE   Artikel nach Wörtern in Text, Zusammenfassung, Titel, Schlagwörtern oder Website finden
  import DATEI     die Links eines Lesezeichen- oder Später-lesen-Exports hinzufügen
  export --format FORMAT
                   die Bibliothek als json, markdown, html oder csv schreiben
  set-key          einen API-Schlüssel prüfen und im Schlüsselbund speichern
  read-queue       jeden Artikel lesen und zusammenfassen, der auf das Lesen wartet
  queue [--json]   zeigen, was auf das Lesen wartet, was gerade gelesen wird und was fehlschlug

„brevora-cli BEFEHL --help“ beschreibt einen Befehl.
</translation>
    </message>
    <message>
        <source>Usage: brevora-cli delete URL

Deletes the article at URL from the library, as the window&apos;s Delete does. Exit status 1 when no
article is stored there.
</source>
        <translation>Aufruf: brevora-cli delete URL

Löscht den Artikel unter URL aus der Bibliothek, wie es „Löschen“ im Fenster tut. Exit-Status 1,
wenn dort kein Artikel gespeichert ist.
</translation>
    </message>
    <message>
        <source>Usage: brevora-cli favorite [--off] URL

Marks the article at URL as a favourite, or with --off no longer. Exit status 1 when no article is
stored there.
</source>
        <translation>Aufruf: brevora-cli favorite [--off] URL

Markiert den Artikel unter URL als Favoriten oder entfernt mit --off die Markierung. Exit-Status 1,
wenn dort kein Artikel gespeichert ist.
</translation>
    </message>
    <message>
        <source>Usage: brevora-cli move URL CATEGORY

Files the article at URL under CATEGORY, one of Science, Technology, Engineering, Mathematics,
Education, Business, Lifestyle, Sports, Health and Entertainment, as dropping it on the category
in the window does. Exit status 1 when no article is stored there or CATEGORY is none of these.
</source>
        <translation>Aufruf: brevora-cli move URL KATEGORIE

Legt den Artikel unter URL unter KATEGORIE ab, einer von Science, Technology, Engineering,
Mathematics, Education, Business, Lifestyle, Sports, Health und Entertainment, wie es das Ziehen
auf die Kategorie im Fenster tut. Exit-Status 1, wenn dort kein Artikel gespeichert ist oder
KATEGORIE keine davon ist.
</translation>
    </message>
    <message>
        <source>Usage: brevora-cli sync

With a sync folder chosen in the settings (&quot;syncFolder&quot;), merges the changes other machines
wrote there into the library and writes this machine&apos;s changes for them. Every command does this
when it starts and before it ends; sync does only that. Exit status 1, with the reason on standard
error, when the library or the sync folder cannot be used.
</source>
        <translation>Aufruf: brevora-cli sync

Ist in den Einstellungen ein Sync-Ordner gewählt („syncFolder“), übernimmt der Befehl die
Änderungen, die andere Rechner dort geschrieben haben, in die Bibliothek und schreibt die Änderungen
dieses Rechners für sie. Jeder Befehl tut dies zu Beginn und vor dem Ende; sync tut nur dies.
Exit-Status 1, mit dem Grund auf der Standardfehlerausgabe, wenn die Bibliothek oder der Sync-Ordner
nicht benutzt werden kann.
</translation>
    </message>
    <message>
        <source>delete takes one URL</source>
        <translation>delete akzeptiert genau eine URL</translation>
    </message>
    <message>
        <source>favorite takes one URL, after --off to clear the mark</source>
        <translation>favorite akzeptiert genau eine URL, nach --off, um die Markierung zu entfernen</translation>
    </message>
    <message>
        <source>move takes one URL and one category</source>
        <translation>move akzeptiert genau eine URL und eine Kategorie</translation>
    </message>
    <message>
        <source>sync takes no arguments</source>
        <translation>sync akzeptiert keine Argumente</translation>
    </message>
</context>
<context>
    <name>ContentView</name>
    <message>
        <source>Add link</source>
        <translation>Link hinzufügen</translation>
    </message>
</context>
<context>
    <name>DeletedMessage</name>
    <message>
        <source>Article deleted — Undo</source>
        <translation>Artikel gelöscht – Rückgängig</translation>
    </message>
    <message>
        <source>Article deleted —</source>
        <translation>Artikel gelöscht –</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>DesktopIntegration</name>
    <message>
        <source>Finding the final address failed: the address did not answer.</source>
        <translation>Die endgültige Adresse wurde nicht gefunden: Die Adresse hat nicht geantwortet.</translation>
    </message>
</context>
<context>
    <name>DetailLayout</name>
    <message>
        <source>Failed to fetch and read content: %1</source>
        <translation>Der Inhalt konnte nicht abgerufen und gelesen werden: %1</translation>
    </message>
</context>
<context>
    <name>DetailToolbar</name>
    <message>
        <source>Favourite</source>
        <translation>Favorit</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Anhalten</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>Neu laden</translation>
    </message>
    <message>
        <source>Web page</source>
        <translation>Webseite</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Teilen</translation>
    </message>
    <message>
        <source>Copy Link</source>
        <translation>Link kopieren</translation>
    </message>
    <message>
        <source>Open in Browser</source>
        <translation>Im Browser öffnen</translation>
    </message>
    <message>
        <source>Send by Email</source>
        <translation>Per E-Mail senden</translation>
    </message>
</context>
<context>
    <name>DetailView</name>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Open Settings</source>
        <translation>Einstellungen öffnen</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Erneut versuchen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>EnterOpenAIKeyView</name>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Enter Your OpenAI API Key</source>
        <translation>Geben Sie Ihren OpenAI-API-Schlüssel ein</translation>
    </message>
    <message>
        <source>API Key</source>
        <translation>API-Schlüssel</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Verbergen</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Anzeigen</translation>
    </message>
    <message>
        <source>Hide the key</source>
        <translation>Schlüssel verbergen</translation>
    </message>
    <message>
        <source>Show the key</source>
        <translation>Schlüssel anzeigen</translation>
    </message>
    <message>
        <source>Get a key</source>
        <translation>Schlüssel besorgen</translation>
    </message>
    <message>
        <source>Checking the key with the service…</source>
        <translation>Der Schlüssel wird beim Dienst geprüft …</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
</context>
<context>
    <name>ExchangeCommands</name>
    <message>
        <source>Usage: brevora-cli import [--format FORMAT] [--no-read] FILE

Adds the links of an export file to the library, each as an article to read, with
the title, the date it was saved, the tags and the favourite mark the file gives it.
FILE may be a zip archive or a folder. An address already in the library is left as
it is. The format is found from the content unless given: %1.

Entries that give no link (an invalid or non-http(s) address, a repeat) are named on
standard error with their line and why. The last line says how many links were
added, already present and skipped. When the file cannot be read or the library
cannot be written, nothing is added.

Unless --no-read is given, the added articles are then read and summarized as
brevora-cli read-queue reads them (Ctrl+C stops; what is left waits for the next
read-queue). With --no-read they only wait.
</source>
        <translation>Aufruf: brevora-cli import [--format FORMAT] [--no-read] DATEI

Fügt die Links einer Exportdatei der Bibliothek hinzu, jeden als zu lesenden Artikel, mit
Titel, Speicherdatum, Schlagwörtern und Favoritenmarkierung aus der Datei.
DATEI darf ein Zip-Archiv oder ein Ordner sein. Eine Adresse, die schon in der Bibliothek ist,
bleibt unverändert. Das Format wird aus dem Inhalt ermittelt, sofern nicht angegeben: %1.

Einträge ohne Link (eine ungültige oder Nicht-http(s)-Adresse, eine Wiederholung) werden auf der
Standardfehlerausgabe mit ihrer Zeile und dem Grund genannt. Die letzte Zeile nennt, wie viele
Links hinzugefügt wurden, bereits vorhanden waren oder übersprungen wurden. Kann die Datei nicht
gelesen oder die Bibliothek nicht geschrieben werden, wird nichts hinzugefügt.

Ohne --no-read werden die hinzugefügten Artikel danach gelesen und zusammengefasst, wie
brevora-cli read-queue sie liest (Strg+C hält an; was übrig bleibt, wartet auf das nächste
read-queue). Mit --no-read warten sie nur.
</translation>
    </message>
    <message>
        <source>Usage: brevora-cli export --format FORMAT [--output PATH]

Writes every article of the library, in the order they were added:
  json      every field of every article (brevora-cli import reads it back)
  markdown  a folder of notes, one .md file per article (needs --output FOLDER)
  html      a browser bookmark file, with tags and dates
  csv       url, title, category, tags, added, favourite, summary

Without --output the file goes to standard output. A file given with --output
appears only once it is complete.
</source>
        <translation>Aufruf: brevora-cli export --format FORMAT [--output PFAD]

Schreibt jeden Artikel der Bibliothek in der Reihenfolge, in der sie hinzugefügt wurden:
  json      jedes Feld jedes Artikels (brevora-cli import liest es wieder ein)
  markdown  ein Ordner mit Notizen, eine .md-Datei je Artikel (braucht --output ORDNER)
  html      eine Browser-Lesezeichendatei mit Schlagwörtern und Daten
  csv       URL, Titel, Kategorie, Schlagwörter, Hinzufügedatum, Favorit, Zusammenfassung

Ohne --output geht die Datei auf die Standardausgabe. Eine mit --output angegebene Datei
erscheint erst, wenn sie vollständig ist.
</translation>
    </message>
    <message>
        <source>--format needs one of: %1</source>
        <translation>--format braucht eines von: %1</translation>
    </message>
    <message>
        <source>unknown import format &quot;%1&quot;; formats: %2</source>
        <translation>unbekanntes Importformat „%1“; Formate: %2</translation>
    </message>
    <message>
        <source>import has no option %1</source>
        <translation>import hat keine Option %1</translation>
    </message>
    <message>
        <source>import takes one FILE</source>
        <translation>import erwartet genau eine DATEI</translation>
    </message>
    <message>
        <source>import needs a FILE</source>
        <translation>import braucht eine DATEI</translation>
    </message>
    <message>
        <source>export takes only --format and --output, not %1</source>
        <translation>export akzeptiert nur --format und --output, nicht %1</translation>
    </message>
    <message>
        <source>%1 needs a value</source>
        <translation>%1 braucht einen Wert</translation>
    </message>
    <message>
        <source>unknown export format &quot;%1&quot;; formats: %2</source>
        <translation>unbekanntes Exportformat „%1“; Formate: %2</translation>
    </message>
    <message>
        <source>export needs --format %1</source>
        <translation>export braucht --format %1</translation>
    </message>
    <message>
        <source>a markdown export is a folder of notes: give it with --output FOLDER</source>
        <translation>ein Markdown-Export ist ein Ordner mit Notizen: Geben Sie ihn mit --output ORDNER an</translation>
    </message>
    <message>
        <source>skipped %1</source>
        <translation>übersprungen: %1</translation>
    </message>
    <message>
        <source>skipped %1 more entries</source>
        <translation>%1 weitere Einträge übersprungen</translation>
    </message>
    <message>
        <source>standard output cannot be written: %1</source>
        <translation>in die Standardausgabe kann nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <source>%1 articles exported to %2</source>
        <translation>%1 Artikel nach %2 exportiert</translation>
    </message>
</context>
<context>
    <name>ExchangeController</name>
    <message>
        <source>Brevora library (*.json)</source>
        <translation>Brevora-Bibliothek (*.json)</translation>
    </message>
    <message>
        <source>Markdown notes, a folder with one file per article (*)</source>
        <translation>Markdown-Notizen, ein Ordner mit einer Datei je Artikel (*)</translation>
    </message>
    <message>
        <source>Browser bookmarks (*.html)</source>
        <translation>Browser-Lesezeichen (*.html)</translation>
    </message>
    <message>
        <source>Spreadsheet (*.csv)</source>
        <translation>Tabelle (*.csv)</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>und %1 weitere</translation>
    </message>
    <message>
        <source>Imported %1: %2</source>
        <translation>%1 importiert: %2</translation>
    </message>
    <message>
        <source>Exported %1 articles to %2</source>
        <translation>%1 Artikel nach %2 exportiert</translation>
    </message>
    <message>
        <source>Bookmark and reading list exports (*.html *.htm *.csv *.json *.txt *.zip)</source>
        <translation>Exporte von Lesezeichen und Leselisten (*.html *.htm *.csv *.json *.txt *.zip)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Importing %1…</source>
        <translation>%1 wird importiert …</translation>
    </message>
    <message>
        <source>The import failed: %1</source>
        <translation>Der Import ist fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>Exporting to %1…</source>
        <translation>Export nach %1 …</translation>
    </message>
    <message>
        <source>The export failed: %1</source>
        <translation>Der Export ist fehlgeschlagen: %1</translation>
    </message>
</context>
<context>
    <name>ExchangeStatus</name>
    <message>
        <source>Import</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>Read Now</source>
        <translation>Jetzt lesen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Später</translation>
    </message>
    <message>
        <source>Working</source>
        <translation>In Arbeit</translation>
    </message>
    <message>
        <source>Skipped entries</source>
        <translation>Übersprungene Einträge</translation>
    </message>
</context>
<context>
    <name>FavoritesFilter</name>
    <message>
        <source>Favourites only</source>
        <translation>Nur Favoriten</translation>
    </message>
    <message>
        <source>ALL</source>
        <translation>ALLE</translation>
    </message>
    <message>
        <source>All articles</source>
        <translation>Alle Artikel</translation>
    </message>
</context>
<context>
    <name>FindPosition</name>
    <message>
        <source>No matches</source>
        <translation>Keine Treffer</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 von %2</translation>
    </message>
</context>
<context>
    <name>FontChoices</name>
    <message>
        <source>“%1” is not installed: the reader uses %2.</source>
        <translation>„%1“ ist nicht installiert: Die Leseansicht verwendet %2.</translation>
    </message>
</context>
<context>
    <name>HandedLink</name>
    <message>
        <source>Only web addresses (http or https) can be added.</source>
        <translation>Nur Webadressen (http oder https) können hinzugefügt werden.</translation>
    </message>
    <message>
        <source>The brevora: link asks for something other than add.</source>
        <translation>Der brevora:-Link verlangt etwas anderes als das Hinzufügen.</translation>
    </message>
    <message>
        <source>The brevora: link carries no single address to add.</source>
        <translation>Der brevora:-Link enthält keine einzelne Adresse zum Hinzufügen.</translation>
    </message>
    <message>
        <source>The brevora: link carries an address that is not a web address (http or https).</source>
        <translation>Der brevora:-Link enthält eine Adresse, die keine Webadresse (http oder https) ist.</translation>
    </message>
</context>
<context>
    <name>HotKeyText</name>
    <message>
        <source>Ctrl</source>
        <translation>Strg</translation>
    </message>
    <message>
        <source>Alt</source>
        <translation>Alt</translation>
    </message>
    <message>
        <source>Shift</source>
        <translation>Umschalt</translation>
    </message>
    <message>
        <source>Super</source>
        <translation>Super</translation>
    </message>
    <message>
        <source>• Or press %1 in any program to add the link you copied.</source>
        <translation>• Oder drücken Sie %1 in einem beliebigen Programm, um den kopierten Link hinzuzufügen.</translation>
    </message>
    <message>
        <source>%1 could not be registered with the desktop, so it does not work outside Brevora. Use the &apos;+&apos; button or Ctrl+D here instead.</source>
        <translation>%1 konnte nicht bei der Arbeitsumgebung angemeldet werden und funktioniert daher außerhalb von Brevora nicht. Verwenden Sie stattdessen hier die Schaltfläche „+“ oder Strg+D.</translation>
    </message>
</context>
<context>
    <name>LibraryCommands</name>
    <message>
        <source>%1: no article is stored at this address</source>
        <translation>%1: Unter dieser Adresse ist kein Artikel gespeichert</translation>
    </message>
    <message>
        <source>%1: the article has no summary yet</source>
        <translation>%1: Der Artikel hat noch keine Zusammenfassung</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a category; the categories are %2</source>
        <translation>„%1“ ist keine Kategorie; die Kategorien sind %2</translation>
    </message>
    <message>
        <source>the library was not synced: %1</source>
        <translation>die Bibliothek wurde nicht abgeglichen: %1</translation>
    </message>
</context>
<context>
    <name>LibraryImportReport</name>
    <message>
        <source>%1 added, %2 already present, %3 skipped</source>
        <translation>%1 hinzugefügt, %2 bereits vorhanden, %3 übersprungen</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>Add link</source>
        <translation>Link hinzufügen</translation>
    </message>
    <message>
        <source>Refresh Database</source>
        <translation>Datenbank aktualisieren</translation>
    </message>
    <message>
        <source>Import…</source>
        <translation>Importieren …</translation>
    </message>
    <message>
        <source>Export…</source>
        <translation>Exportieren …</translation>
    </message>
    <message>
        <source>Increase Font Size</source>
        <translation>Schrift vergrößern</translation>
    </message>
    <message>
        <source>Decrease Font Size</source>
        <translation>Schrift verkleinern</translation>
    </message>
    <message>
        <source>Default Font Size</source>
        <translation>Standardschriftgröße</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>About Brevora</source>
        <translation>Über Brevora</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportieren</translation>
    </message>
</context>
<context>
    <name>NotificationPolicy</name>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Summary ready</source>
        <translation>Zusammenfassung fertig</translation>
    </message>
    <message>
        <source>Could not add the link</source>
        <translation>Der Link konnte nicht hinzugefügt werden</translation>
    </message>
    <message>
        <source>Nothing to add</source>
        <translation>Nichts hinzuzufügen</translation>
    </message>
    <message>
        <source>No link was found in the clipboard.</source>
        <translation>In der Zwischenablage wurde kein Link gefunden.</translation>
    </message>
    <message>
        <source>Link refused</source>
        <translation>Link abgelehnt</translation>
    </message>
    <message>
        <source>Import finished</source>
        <translation>Import abgeschlossen</translation>
    </message>
    <message>
        <source>Import failed</source>
        <translation>Import fehlgeschlagen</translation>
    </message>
    <message>
        <source>Reading queue finished</source>
        <translation>Lesewarteschlange abgearbeitet</translation>
    </message>
    <message numerus="yes">
        <source>%n article(s) read.</source>
        <translation>
            <numerusform>%n Artikel gelesen.</numerusform>
            <numerusform>%n Artikel gelesen.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n article(s) read</source>
        <translation>
            <numerusform>%n Artikel gelesen</numerusform>
            <numerusform>%n Artikel gelesen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n failed.</source>
        <translation>
            <numerusform>%n fehlgeschlagen.</numerusform>
            <numerusform>%n fehlgeschlagen.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>QueueCommands</name>
    <message>
        <source>Read %1, failed %2, still waiting %3.</source>
        <translation>Gelesen %1, fehlgeschlagen %2, noch wartend %3.</translation>
    </message>
    <message>
        <source>stopped; the articles being read wait again. %1</source>
        <translation>angehalten; die gerade gelesenen Artikel warten wieder. %1</translation>
    </message>
    <message>
        <source>%1 articles that failed wait to be read again.</source>
        <translation>%1 fehlgeschlagene Artikel warten erneut auf das Lesen.</translation>
    </message>
    <message>
        <source>stopped. %1</source>
        <translation>angehalten. %1</translation>
    </message>
    <message>
        <source>the queue stopped: %1</source>
        <translation>die Warteschlange wurde angehalten: %1</translation>
    </message>
</context>
<context>
    <name>QueueProgress</name>
    <message>
        <source>%1 of %2</source>
        <translation>%1 von %2</translation>
    </message>
    <message>
        <source>read: %1</source>
        <translation>gelesen: %1</translation>
    </message>
    <message>
        <source>will try again: %1: %2</source>
        <translation>neuer Versuch folgt: %1: %2</translation>
    </message>
    <message>
        <source>failed: %1: %2</source>
        <translation>fehlgeschlagen: %1: %2</translation>
    </message>
    <message>
        <source>the service asked to wait: %1: %2</source>
        <translation>der Dienst bat zu warten: %1: %2</translation>
    </message>
    <message>
        <source>stopped: %1: %2</source>
        <translation>angehalten: %1: %2</translation>
    </message>
</context>
<context>
    <name>ReadError</name>
    <message>
        <source>the page could not be read</source>
        <translation>die Seite konnte nicht gelesen werden</translation>
    </message>
    <message>
        <source>the document could not be read</source>
        <translation>das Dokument konnte nicht gelesen werden</translation>
    </message>
    <message>
        <source>the video&apos;s transcript could not be fetched</source>
        <translation>das Transkript des Videos konnte nicht abgerufen werden</translation>
    </message>
    <message>
        <source>the summary could not be made</source>
        <translation>die Zusammenfassung konnte nicht erstellt werden</translation>
    </message>
    <message>
        <source>the highlighting could not be added</source>
        <translation>die Hervorhebungen konnten nicht hinzugefügt werden</translation>
    </message>
    <message>
        <source>the category could not be chosen</source>
        <translation>die Kategorie konnte nicht gewählt werden</translation>
    </message>
    <message>
        <source>the tags could not be made</source>
        <translation>die Schlagwörter konnten nicht erstellt werden</translation>
    </message>
    <message>
        <source>the read failed</source>
        <translation>das Lesen ist fehlgeschlagen</translation>
    </message>
    <message>
        <source>Loading the page…</source>
        <translation>Seite wird geladen …</translation>
    </message>
    <message>
        <source>Reading the document…</source>
        <translation>Dokument wird gelesen …</translation>
    </message>
    <message>
        <source>Fetching the video&apos;s transcript…</source>
        <translation>Transkript des Videos wird abgerufen …</translation>
    </message>
    <message>
        <source>Summarizing…</source>
        <translation>Wird zusammengefasst …</translation>
    </message>
    <message>
        <source>Highlighting…</source>
        <translation>Wird hervorgehoben …</translation>
    </message>
    <message>
        <source>Filing…</source>
        <translation>Wird eingeordnet …</translation>
    </message>
    <message>
        <source>Tagging…</source>
        <translation>Schlagwörter werden vergeben …</translation>
    </message>
    <message>
        <source>Reading…</source>
        <translation>Wird gelesen …</translation>
    </message>
</context>
<context>
    <name>ReaderTheme</name>
    <message>
        <source>Follow the system</source>
        <translation>Wie das System</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Hell</translation>
    </message>
    <message>
        <source>Sepia</source>
        <translation>Sepia</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>Dunkel</translation>
    </message>
</context>
<context>
    <name>ReaderView</name>
    <message>
        <source>Find in summary</source>
        <translation>In der Zusammenfassung suchen</translation>
    </message>
    <message>
        <source>Previous match (Shift+Enter)</source>
        <translation>Vorheriger Treffer (Umschalt+Eingabe)</translation>
    </message>
    <message>
        <source>Previous match</source>
        <translation>Vorheriger Treffer</translation>
    </message>
    <message>
        <source>Next match (Enter)</source>
        <translation>Nächster Treffer (Eingabe)</translation>
    </message>
    <message>
        <source>Next match</source>
        <translation>Nächster Treffer</translation>
    </message>
    <message>
        <source>Close (Escape)</source>
        <translation>Schließen (Esc)</translation>
    </message>
    <message>
        <source>Close find bar</source>
        <translation>Suchleiste schließen</translation>
    </message>
    <message>
        <source>Original page ↗</source>
        <translation>Originalseite ↗</translation>
    </message>
    <message>
        <source>Open the original page</source>
        <translation>Die Originalseite öffnen</translation>
    </message>
    <message>
        <source>Summary</source>
        <translation>Zusammenfassung</translation>
    </message>
</context>
<context>
    <name>ReadingQueueBar</name>
    <message>
        <source>Reading queue</source>
        <translation>Lesewarteschlange</translation>
    </message>
    <message>
        <source>Paused, %1</source>
        <translation>Pausiert, %1</translation>
    </message>
    <message>
        <source>Resume reading</source>
        <translation>Lesen fortsetzen</translation>
    </message>
    <message>
        <source>Pause reading</source>
        <translation>Lesen pausieren</translation>
    </message>
</context>
<context>
    <name>ReadingQueueStatus</name>
    <message>
        <source>%1 of %2</source>
        <translation>%1 von %2</translation>
    </message>
    <message>
        <source>Read and summarize 1 article now?</source>
        <translation>1 Artikel jetzt lesen und zusammenfassen?</translation>
    </message>
    <message>
        <source>Read and summarize %1 articles now?</source>
        <translation>%1 Artikel jetzt lesen und zusammenfassen?</translation>
    </message>
    <message>
        <source>Reading stopped: %1</source>
        <translation>Lesen angehalten: %1</translation>
    </message>
</context>
<context>
    <name>SearchCommand</name>
    <message>
        <source>--limit takes a whole number of at least 1</source>
        <translation>--limit erwartet eine ganze Zahl ab 1</translation>
    </message>
    <message>
        <source>search needs a query</source>
        <translation>search braucht eine Suchanfrage</translation>
    </message>
</context>
<context>
    <name>SetKeyCommand</name>
    <message>
        <source>API key: </source>
        <translation>API-Schlüssel: </translation>
    </message>
    <message>
        <source>the key was not stored: %1</source>
        <translation>der Schlüssel wurde nicht gespeichert: %1</translation>
    </message>
    <message>
        <source>the key was not stored and not sent anywhere: %1</source>
        <translation>der Schlüssel wurde weder gespeichert noch irgendwohin gesendet: %1</translation>
    </message>
    <message>
        <source>the key was not stored: the service did not accept it: %1</source>
        <translation>der Schlüssel wurde nicht gespeichert: Der Dienst hat ihn nicht angenommen: %1</translation>
    </message>
    <message>
        <source>the key was accepted but the keychain could not store it</source>
        <translation>der Schlüssel wurde angenommen, aber der Schlüsselbund konnte ihn nicht speichern</translation>
    </message>
    <message>
        <source>The key was accepted and stored in the keychain.</source>
        <translation>Der Schlüssel wurde angenommen und im Schlüsselbund gespeichert.</translation>
    </message>
</context>
<context>
    <name>SettingsForm</name>
    <message>
        <source>Font Size: %1</source>
        <translation>Schriftgröße: %1</translation>
    </message>
    <message>
        <source>Line Space: %1</source>
        <translation>Zeilenabstand: %1</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keiner</translation>
    </message>
    <message>
        <source>The service&apos;s models are listed once a key is stored.</source>
        <translation>Die Modelle des Dienstes werden aufgeführt, sobald ein Schlüssel gespeichert ist.</translation>
    </message>
    <message>
        <source>Reading the service&apos;s model list…</source>
        <translation>Die Modellliste des Dienstes wird gelesen …</translation>
    </message>
    <message>
        <source>it lists no models</source>
        <translation>sie enthält keine Modelle</translation>
    </message>
    <message>
        <source>The service&apos;s model list could not be read (%1).</source>
        <translation>Die Modellliste des Dienstes konnte nicht gelesen werden (%1).</translation>
    </message>
</context>
<context>
    <name>SettingsView</name>
    <message>
        <source>API Key Required</source>
        <translation>API-Schlüssel erforderlich</translation>
    </message>
    <message>
        <source>Please enter your OpenAI API key.</source>
        <translation>Bitte geben Sie Ihren OpenAI-API-Schlüssel ein.</translation>
    </message>
    <message>
        <source>Sync folder</source>
        <translation>Sync-Ordner</translation>
    </message>
    <message>
        <source>Appearance</source>
        <translation>Darstellung</translation>
    </message>
    <message>
        <source>Font Size</source>
        <translation>Schriftgröße</translation>
    </message>
    <message>
        <source>Font Family</source>
        <translation>Schriftart</translation>
    </message>
    <message>
        <source>Line Spacing</source>
        <translation>Zeilenabstand</translation>
    </message>
    <message>
        <source>Reader Theme</source>
        <translation>Farbschema der Leseansicht</translation>
    </message>
    <message>
        <source>OpenAI</source>
        <translation>OpenAI</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Modell</translation>
    </message>
    <message>
        <source>API Base URL</source>
        <translation>API-Basisadresse</translation>
    </message>
    <message>
        <source>Choose…</source>
        <translation>Wählen …</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keiner</translation>
    </message>
    <message>
        <source>OpenAI API Key</source>
        <translation>OpenAI-API-Schlüssel</translation>
    </message>
    <message>
        <source>Desktop</source>
        <translation>Arbeitsumgebung</translation>
    </message>
    <message>
        <source>Start at login</source>
        <translation>Beim Anmelden starten</translation>
    </message>
    <message>
        <source>Starts Brevora in the background when you log in, so the hot key works at once</source>
        <translation>Startet Brevora beim Anmelden im Hintergrund, damit das Tastenkürzel sofort funktioniert</translation>
    </message>
</context>
<context>
    <name>SettingsWindow</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
</context>
<context>
    <name>Sidebar</name>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Reading…</source>
        <translation>Wird gelesen …</translation>
    </message>
    <message>
        <source>Reading: %1</source>
        <translation>Wird gelesen: %1</translation>
    </message>
    <message>
        <source>Library</source>
        <translation>Bibliothek</translation>
    </message>
</context>
<context>
    <name>SidebarButton</name>
    <message>
        <source>Hide Sidebar</source>
        <translation>Seitenleiste ausblenden</translation>
    </message>
    <message>
        <source>Show Sidebar</source>
        <translation>Seitenleiste einblenden</translation>
    </message>
</context>
<context>
    <name>SidebarLine</name>
    <message numerus="yes">
        <source>%n articles</source>
        <translation>
            <numerusform>%n Artikel</numerusform>
            <numerusform>%n Artikel</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SidebarModel</name>
    <message>
        <source>Categories</source>
        <translation>Kategorien</translation>
    </message>
    <message>
        <source>Sites</source>
        <translation>Websites</translation>
    </message>
    <message>
        <source>Tags</source>
        <translation>Schlagwörter</translation>
    </message>
</context>
<context>
    <name>TextMatchList</name>
    <message>
        <source>The article text is being indexed; the matches follow.</source>
        <translation>Der Artikeltext wird indiziert; die Treffer folgen.</translation>
    </message>
    <message>
        <source>The article text cannot be searched: %1.</source>
        <translation>Der Artikeltext kann nicht durchsucht werden: %1.</translation>
    </message>
    <message>
        <source>No matches in the article text</source>
        <translation>Keine Treffer im Artikeltext</translation>
    </message>
    <message>
        <source>Indexing article text: %1%</source>
        <translation>Artikeltext wird indiziert: %1 %</translation>
    </message>
</context>
<context>
    <name>TextMatches</name>
    <message>
        <source>In article text</source>
        <translation>Im Artikeltext</translation>
    </message>
</context>
<context>
    <name>UpdateResultDialog</name>
    <message>
        <source>Software Update</source>
        <translation>Softwareaktualisierung</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Herunterladen</translation>
    </message>
</context>
<context>
    <name>WelcomeView</name>
    <message>
        <source>Welcome</source>
        <translation>Willkommen</translation>
    </message>
    <message>
        <source>Welcome to Brevora</source>
        <translation>Willkommen bei Brevora</translation>
    </message>
    <message>
        <source>How to use this tool</source>
        <translation>So verwenden Sie dieses Werkzeug</translation>
    </message>
    <message>
        <source>Create a Summary</source>
        <translation>Eine Zusammenfassung erstellen</translation>
    </message>
    <message>
        <source>• Copy the URL of the web page or YouTube video you want to summarize.</source>
        <translation>• Kopieren Sie die URL der Webseite oder des YouTube-Videos, das Sie zusammenfassen möchten.</translation>
    </message>
    <message>
        <source>• Click the &apos;+&apos; button on the toolbar to generate a summary.</source>
        <translation>• Klicken Sie in der Werkzeugleiste auf die Schaltfläche „+“, um eine Zusammenfassung zu erstellen.</translation>
    </message>
    <message>
        <source>Choose a Summary</source>
        <translation>Eine Zusammenfassung auswählen</translation>
    </message>
    <message>
        <source>Select a summary from the list on the left. The details of the selected summary will be displayed here.</source>
        <translation>Wählen Sie links in der Liste eine Zusammenfassung aus. Die Einzelheiten der gewählten Zusammenfassung werden hier angezeigt.</translation>
    </message>
    <message>
        <source>View Highlights</source>
        <translation>Hervorhebungen ansehen</translation>
    </message>
    <message>
        <source>Important information and highlights will be automatically marked within the summary details.</source>
        <translation>Wichtige Informationen und Kernaussagen werden in der Zusammenfassung automatisch markiert.</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Summarizes web articles and keeps them in a library.</source>
        <translation>Fasst Webartikel zusammen und bewahrt sie in einer Bibliothek auf.</translation>
    </message>
    <message>
        <source>Start without a window; the hot key works and a later start shows the window.</source>
        <translation>Ohne Fenster starten; das Tastenkürzel funktioniert, und ein späterer Start zeigt das Fenster.</translation>
    </message>
    <message>
        <source>Web addresses or brevora:add?url= links to add.</source>
        <translation>Hinzuzufügende Webadressen oder brevora:add?url=-Links.</translation>
    </message>
</context>
</TS>
