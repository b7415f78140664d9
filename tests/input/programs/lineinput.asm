; A stand-in for a vendor BASIC ROM: its line input, and the BREAK check of a command
; that runs, which reads the keyboard and throws away what it finds.
;
; The prompt's key poll reads BREAK on Port 2 with P12 low, every column at once on the
; rows at $BFFF, SHIFT and CONTROL on Port 2, then the columns one by one; a key counts
; when it is still down after a delay and was not down at the poll before. The cursor
; blinks at the cell named by $4280-$4281. ENTER logs the line at LOG (its characters and
; a CR) and runs it:
;   LIST  prints LISTLINES lines; before each one the BREAK check looks at the key line
;         and every column at once, and when anything is down it polls the key and throws
;         it away (BREAK ends the listing, SHIFT+@ pauses it until the next key);
;   RUN   prints "RAN";
;   EXEC  jumps into a loop that never reads the keyboard;
;   other lines print "?SN ERROR".
; Then "OK" and the next line.

        processor 6803

P1DDR   equ     $00
P1      equ     $02
P2      equ     $03
ROWS    equ     $BFFF
SCREEN  equ     $4000
SCREENEND equ   $4200
CURSOR  equ     $4280           ; where the vendor ROM keeps it
LOGEND  equ     $4300           ; next free byte of the log
LINELEN equ     $4302
PREVKEY equ     $4303           ; the key down at the last poll, NONE for none
MODS    equ     $4304
COLMASK equ     $4305
COLUMN  equ     $4306
BLINK   equ     $4307           ; polls to the next blink (2 bytes)
COUNT   equ     $4309
WORD    equ     $430A
ROWBITS equ     $430C
LINENO  equ     $430D           ; the listed line's number, 0-terminated
LINEBUF equ     $4310           ; the line being typed, 32 bytes at most
LOG     equ     $4400
NONE    equ     $FF
PAUSE   equ     $13             ; SHIFT+@
BRK     equ     3
LISTLINES equ   60
BLINKTIME equ   150
DEBOUNCE equ    $045E           ; the vendor ROM's default, in 6-cycle loops

        org     $E000
start:  sei
        lds     #$4FFF
        ldaa    #$FF
        staa    P1DDR
        ldx     #SCREEN
        ldaa    #$60
.cls:   staa    0,x
        inx
        cpx     #SCREENEND
        bne     .cls
        ldx     #SCREEN
        stx     CURSOR
        ldx     #LOG
        stx     LOGEND
        ldaa    #NONE
        staa    PREVKEY
        ldx     #BLINKTIME
        stx     BLINK
ok:     ldx     #oktext
        jsr     puts
main:   jsr     getline
        jsr     logline
        ldx     #kwlist
        jsr     match
        beq     dolist
        ldx     #kwrun
        jsr     match
        beq     dorun
        ldx     #kwexec
        jsr     match
        beq     doexec
        ldx     #sntext
        jsr     puts
        bra     ok
dorun:  ldx     #rantext
        jsr     puts
        bra     ok
doexec: bra     doexec
dolist: ldaa    #LISTLINES
        staa    COUNT
        ldx     #$3130          ; "10"
        stx     LINENO
        ldx     #$3030          ; "00"
        stx     LINENO+2
        clr     LINENO+4
.line:  jsr     breakcheck
        bcs     ok
        ldx     #500            ; the line number's conversion
.conv:  dex
        bne     .conv
        ldx     #LINENO
        jsr     puts
        ldx     #listtext
        jsr     puts
        jsr     nextlineno
        dec     COUNT
        bne     .line
        bra     ok

; Adds 10 to the line number, four decimal digits at LINENO.
nextlineno: SUBROUTINE
        ldx     #LINENO+2
.digit: inc     0,x
        ldaa    0,x
        cmpa    #$3A            ; past "9"
        bne     .done
        ldaa    #$30
        staa    0,x
        dex
        bra     .digit
.done:  rts

; Reads a line into LINEBUF (LINELEN characters), echoing it, until ENTER.
getline: SUBROUTINE
        clr     LINELEN
.wait:  jsr     blink
        jsr     poll
        tsta
        beq     .wait
        cmpa    #$0D
        beq     .enter
        cmpa    #$20
        blo     .wait           ; BREAK and the pause key do nothing here
        ldab    LINELEN
        cmpb    #31
        bhs     .wait
        ldx     #LINEBUF
        abx
        staa    0,x
        inc     LINELEN
        jsr     putchar
        bra     .wait
.enter: jsr     putchar
        rts

; Every BLINKTIME polls the cursor's cell flips between blank and a block.
blink:  SUBROUTINE
        ldx     BLINK
        dex
        stx     BLINK
        bne     .done
        ldx     #BLINKTIME
        stx     BLINK
        ldx     CURSOR
        ldaa    0,x
        eora    #$40
        staa    0,x
.done:  rts

; Appends the line and a CR to the log.
logline: SUBROUTINE
        ldx     #LINEBUF
        ldab    LINELEN
.copy:  beq     .end
        ldaa    0,x
        inx
        pshx
        ldx     LOGEND
        staa    0,x
        inx
        stx     LOGEND
        pulx
        decb
        bra     .copy
.end:   ldx     LOGEND
        ldaa    #$0D
        staa    0,x
        inx
        stx     LOGEND
        rts

; Z set when the line is the 0-terminated word at X.
match:  SUBROUTINE
        stx     WORD
        clrb
.next:  ldx     WORD
        abx
        ldaa    0,x
        beq     .end
        cmpb    LINELEN
        beq     .no             ; the line ended first
        ldx     #LINEBUF
        abx
        cmpa    0,x
        bne     .no
        incb
        bra     .next
.end:   cmpb    LINELEN
        rts
.no:    ldaa    #1              ; Z clear
        rts

; A command's BREAK check: anything down is polled and thrown away, but BREAK (carry set)
; and SHIFT+@, which waits for the next key.
breakcheck: SUBROUTINE
        clr     P1              ; the key line and every column at once
        ldaa    P2
        bita    #$02
        beq     .key
        ldaa    ROWS
        coma
        anda    #$3F
        bne     .key
        clc
        rts
.key:   jsr     poll
        cmpa    #BRK
        beq     .break
        cmpa    #PAUSE
        bne     .eaten
.pause: jsr     poll
        tsta
        beq     .pause
.eaten: clc
        rts
.break: sec
        rts

; The key poll: A = the character of a key newly down, 0 for none.
poll:   SUBROUTINE
        ldaa    #$FB            ; P12 low: BREAK
        staa    P1
        ldaa    P2
        bita    #$02
        bne     .nobreak
        ldaa    #BRK
        rts
.nobreak:
        clr     P1              ; any key at all?
        ldaa    ROWS
        coma
        anda    #$3F
        bne     .some
        ldaa    #NONE
        staa    PREVKEY
        clra
        rts
.some:  clrb
        ldaa    #$7F            ; P17 low: SHIFT
        staa    P1
        ldaa    P2
        bita    #$02
        bne     .noshift
        ldab    #$40
.noshift:
        ldaa    #$FE            ; P10 low: CONTROL
        staa    P1
        ldaa    P2
        bita    #$02
        bne     .noctrl
        orab    #$80
.noctrl:
        stab    MODS
        ldaa    #$FE
        staa    COLMASK
        clr     COLUMN
.column:
        ldaa    COLMASK
        staa    P1
        ldaa    ROWS
        coma
        anda    #$3F
        bne     .found
        sec
        rol     COLMASK
        inc     COLUMN
        ldab    COLUMN
        cmpb    #8
        bne     .column
        clra
        rts
.found: staa    ROWBITS
        ldx     #DEBOUNCE       ; still down after a while?
.delay: dex
        bne     .delay
        ldaa    ROWS            ; the same column again
        coma
        anda    ROWBITS
        beq     .none
        clrb                    ; the lowest row: key code = 8 x row + column
.row:   lsra
        bcs     .code
        incb
        bra     .row
.code:  aslb
        aslb
        aslb
        addb    COLUMN
        cmpb    PREVKEY
        beq     .none           ; held since the last poll
        stab    PREVKEY
        ldaa    MODS
        bita    #$40
        beq     .plain
        tstb                    ; of the shifted keys only SHIFT+@ means something
        bne     .none
        ldaa    #PAUSE
        rts
.plain: ldx     #chars
        abx
        ldaa    0,x
        rts
.none:  clra
        rts

; Prints the 0-terminated text at X.
puts:   SUBROUTINE
.next:  ldaa    0,x
        beq     .done
        jsr     putchar
        inx
        bra     .next
.done:  rts

; Prints A at the cursor: CR blanks up to the start of the next line (a whole line at
; column 0); past the last cell the screen scrolls up a line. Keeps X.
putchar: SUBROUTINE
        pshx
        ldx     CURSOR
        cmpa    #$0D
        beq     .cr
        cmpa    #$40
        bhs     .put
        adda    #$40
.put:   staa    0,x
        inx
        bra     .moved
.cr:    ldab    #$60
        stab    0,x
        inx
        stx     CURSOR
        ldab    CURSOR+1
        andb    #$1F
        bne     .cr
.moved: cpx     #SCREENEND
        bne     .keep
        jsr     scroll
.keep:  stx     CURSOR
        pulx
        rts

; Moves the screen up a line and blanks the last; X = the last line's first cell.
scroll: SUBROUTINE
        ldx     #SCREEN
.move:  ldaa    32,x
        staa    0,x
        inx
        cpx     #SCREENEND-32
        bne     .move
        ldaa    #$60
.blank: staa    0,x
        inx
        cpx     #SCREENEND
        bne     .blank
        ldx     #SCREENEND-32
        rts

; The character of each key code; 0 for the codes with no key.
chars:  dc.b    "@ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0, 0, 0, $0D, " 0123456789:;,-./"

oktext: dc.b    "OK", $0D, 0
sntext: dc.b    "?SN ERROR", $0D, 0
rantext: dc.b   "RAN", $0D, 0
listtext: dc.b  " PRINT ", $22, "A LISTED LINE", $22, $0D, 0
kwlist: dc.b    "LIST", 0
kwrun:  dc.b    "RUN", 0
kwexec: dc.b    "EXEC", 0

        org     $FFFE
        dc.w    start
